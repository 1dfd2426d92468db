// TestNames.h — readable names for the cases of parameterised tests, so a
// failing line in ctest says which case failed ("From200To120", not the
// bytes of the parameter). Names may hold only letters, digits and "_".
#pragma once

#include <sstream>
#include <string>

namespace testnames {

// A number as a name: "-0.05" becomes "Minus0_05", "16.25" "16_25".
inline std::string number(double value) {
    std::ostringstream out;
    out << value;
    std::string text = out.str();
    std::string name;
    for (const char c : text) {
        if (c == '-') {
            name += "Minus";
        } else if (c == '.') {
            name += '_';
        } else if (c == '+') {
            continue;
        } else {
            name += c;
        }
    }
    return name;
}

}  // namespace testnames

// ChildProgram.h — runs one of the built programs as a child process, with
// its standard output and standard error captured, to check what a player
// would see of it.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace backendtest {

class ChildProgram {
public:
    // Starts `path` in `folder` with these environment changes (an empty
    // value removes the variable) and these arguments.
    ChildProgram(const std::string& path, const std::string& folder,
                 const std::vector<std::pair<std::string, std::string>>& environment,
                 const std::vector<std::string>& arguments = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    void signal(int number) const;
    // Waits for the end and gives the exit status; -1 when it had to be
    // killed after `timeoutMs`, -2 when it died of a signal.
    int wait(int timeoutMs);
    // The signal that ended it (after a wait that gave -2); 0 otherwise.
    int endingSignal() const { return endingSignal_; }
    // Everything written on standard output and on standard error (after wait).
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

private:
    void drain();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    int endingSignal_ = 0;
    std::string output_;
    std::string errors_;
};

}  // namespace backendtest

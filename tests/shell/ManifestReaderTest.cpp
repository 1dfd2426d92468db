// The manifest reader: the worked example, every failure text, text
// decoding, numbers, null runs, references and hostile nesting.
#include <gtest/gtest.h>

#include <string>

#include "platform/Error.h"
#include "shell/manifest/ManifestReader.h"

using namespace quolm;

namespace {

const std::string kExample =
    "aoy2:idy14:img%2Fmenu.pngy4:pathR1y4:typey5:IMAGEgoR0y18:audio%2Fjump01.wavR2R5R3y5:SOUNDgh";

std::string failureOf(const std::string& text) {
    try {
        ManifestReader reader(text);
    } catch (const platform::Error& failure) {
        return failure.what();
    }
    return "(no failure)";
}

const ManifestArray& arrayOf(const ManifestValue& value) {
    const auto* array = std::get_if<const ManifestArray*>(&value);
    if (array == nullptr) throw std::logic_error("not an array");
    return **array;
}

const ManifestRecord& recordOf(const ManifestValue& value) {
    const auto* record = std::get_if<const ManifestRecord*>(&value);
    if (record == nullptr) throw std::logic_error("not a record");
    return **record;
}

std::string textOf(const ManifestValue* value) {
    const auto* text = value != nullptr ? std::get_if<const std::string*>(value) : nullptr;
    if (text == nullptr) throw std::logic_error("not a text");
    return **text;
}

std::int32_t integerOf(const std::string& text) {
    ManifestReader reader(text);
    return std::get<std::int32_t>(reader.value());
}

TEST(ManifestReader, ReadsTheWorkedExample) {
    ASSERT_EQ(kExample.size(), 91u);
    ManifestReader reader(kExample);
    const ManifestArray& top = arrayOf(reader.value());
    ASSERT_EQ(top.length(), 2u);
    const ManifestRecord& menu = recordOf(top.elements[0].value);
    const ManifestRecord& jump = recordOf(top.elements[1].value);
    EXPECT_EQ(textOf(menu.field("id")), "img/menu.png");
    EXPECT_EQ(textOf(menu.field("path")), "img/menu.png");
    EXPECT_EQ(textOf(menu.field("type")), "IMAGE");
    EXPECT_EQ(textOf(jump.field("id")), "audio/jump01.wav");
    EXPECT_EQ(textOf(jump.field("path")), "audio/jump01.wav");
    EXPECT_EQ(textOf(jump.field("type")), "SOUND");
    // "R1" and "R5" are the very texts read before, not copies.
    EXPECT_EQ(std::get<const std::string*>(*menu.field("id")),
              std::get<const std::string*>(*menu.field("path")));
    EXPECT_EQ(reader.position(), kExample.size());
}

struct FailureCase {
    const char* name;
    std::string text;
    std::string failure;
};

class ManifestReaderFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ManifestReaderFailure, StopsWithItsText) { EXPECT_EQ(failureOf(GetParam().text), GetParam().failure); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestReaderFailure,
    testing::Values(
        FailureCase{"BlankAfterArray", "a oy2:idgh", "Invalid char   at position 1"},
        FailureCase{"EndAfterFirstKey", "aoy2:id", "Invalid char  at position 7"},
        FailureCase{"EmptyText", "", "Invalid char  at position 0"},
        FailureCase{"ArrayNeverClosed", "ay1:x", "Invalid char  at position 5"},
        FailureCase{"LineBreak", "\nah", "Invalid char \n at position 0"},
        FailureCase{"Digit", "a5h", "Invalid char 5 at position 1"},
        FailureCase{"StrayH", "h", "Invalid char h at position 0"},
        FailureCase{"StrayGInArray", "ag", "Invalid char g at position 1"},
        FailureCase{"UOutsideArray", "u3", "Invalid char u at position 0"},
        FailureCase{"UAsRecordKey", "aou1g", "Invalid char u at position 2"},
        FailureCase{"UnknownLetter", "atf", "Invalid char t at position 1"},
        FailureCase{"EndAfterOpeningRecord", "ao", "Invalid object"},
        FailureCase{"EndAfterRecordValue", "aoy1:kz", "Invalid object"},
        FailureCase{"LengthPastEnd", "y5:abc", "Invalid string length"},
        FailureCase{"LengthWithoutColon", "y2ab", "Invalid string length"},
        FailureCase{"LengthAtEnd", "y3", "Invalid string length"},
        FailureCase{"NegativeLength", "y-1:a", "Invalid string length"},
        FailureCase{"TextReferencePastTable", "aoR0", "Invalid string reference"},
        FailureCase{"TextReferenceAtTableSize", "ay1:xR1h", "Invalid string reference"},
        FailureCase{"NegativeTextReference", "R-1", "Invalid string reference"},
        FailureCase{"ReferenceWithEmptyTable", "r0", "Invalid reference"},
        FailureCase{"ReferencePastTable", "ar1h", "Invalid reference"},
        FailureCase{"NegativeReference", "ar-1h", "Invalid reference"},
        FailureCase{"NullKey", "aonzg", "Invalid object key"},
        FailureCase{"IntegerKey", "aoi1zg", "Invalid object key"},
        FailureCase{"ArrayKey", "aoahzg", "Invalid object key"},
        // A fault inside a key is reported before the key's own kind.
        FailureCase{"FaultInsideArrayKey", "oa!", "Invalid char ! at position 2"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct DecodeCase {
    std::string encoded;
    std::string decoded;
};

TEST(ManifestReader, DecodesPlusAndPercent) {
    const DecodeCase cases[] = {
        {"a+b", "a b"},
        {"%41", "A"},
        {"img%2Fmenu.png", "img/menu.png"},
        {"img/menu.png", "img/menu.png"},
        {"%2f%2F", "//"},
        {"%4", "%4"},        // "%" second to last: itself
        {"ab%", "ab%"},      // "%" last: itself
        {"x%4", "x%4"},
        {"%41%", "A%"},
        {"%zz", std::string(1, '\0')},  // other bytes count as 0
        {"%g1", "\x01"},
        {"%%41", "\x04" "1"},
        {"100%25", "100%"},
        {"%2B", "+"},
        {"", ""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(ManifestReader::decode(c.encoded), c.decoded) << c.encoded;
        // Through the reader the length counts the encoded bytes.
        ManifestReader reader("y" + std::to_string(c.encoded.size()) + ":" + c.encoded);
        EXPECT_EQ(*std::get<const std::string*>(reader.value()), c.decoded) << c.encoded;
    }
}

TEST(ManifestReader, NumbersAreThirtyTwoBitsAndWrap) {
    EXPECT_EQ(integerOf("z"), 0);
    EXPECT_EQ(integerOf("i42"), 42);
    EXPECT_EQ(integerOf("i-5"), -5);
    EXPECT_EQ(integerOf("i"), 0);
    EXPECT_EQ(integerOf("i-"), 0);
    EXPECT_EQ(integerOf("i2147483647"), 2147483647);
    EXPECT_EQ(integerOf("i2147483648"), -2147483647 - 1);
    EXPECT_EQ(integerOf("i4294967297"), 1);
    EXPECT_EQ(integerOf("i-2147483648"), -2147483647 - 1);
    // The number ends at the first byte that is not a digit; the rest is not read.
    ManifestReader reader("i12-3");
    EXPECT_EQ(std::get<std::int32_t>(reader.value()), 12);
    EXPECT_EQ(reader.position(), 3u);
    // A length that wraps to a negative number is refused, not read as huge.
    EXPECT_EQ(failureOf("y4294967295:a"), "Invalid string length");
}

TEST(ManifestReader, IgnoresWhatFollowsTheValue) {
    ManifestReader empty("ah\n");
    EXPECT_EQ(arrayOf(empty.value()).length(), 0u);
    EXPECT_EQ(empty.position(), 2u);
    ManifestReader twice("nn");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(twice.value()));
}

TEST(ManifestReader, NullRunsAddThatManyNulls) {
    ManifestReader reader("au3zu0u-2nh");
    const ManifestArray& array = arrayOf(reader.value());
    EXPECT_EQ(array.length(), 5u);  // three, zero, none for a count below 1, null
    // A hostile count costs nothing.
    ManifestReader huge("au2147483647u2147483647h");
    EXPECT_EQ(arrayOf(huge.value()).length(), 2u * 2147483647u);
}

TEST(ManifestReader, ReferencesYieldTheSameObject) {
    // Object 0 is the top array, object 1 its record.
    ManifestReader reader("aoy1:kzgr1r0h");
    const ManifestArray& top = arrayOf(reader.value());
    ASSERT_EQ(top.length(), 3u);
    EXPECT_EQ(&recordOf(top.elements[0].value), &recordOf(top.elements[1].value));
    EXPECT_EQ(&arrayOf(top.elements[2].value), &top);

    // Text table: keys and values in reading order; references add nothing.
    ManifestReader texts("aoy1:ay1:bR0R1gy1:cR2h");
    const ManifestArray& list = arrayOf(texts.value());
    EXPECT_EQ(textOf(recordOf(list.elements[0].value).field("a")), "b");
    EXPECT_EQ(textOf(&list.elements[1].value), "c");
    EXPECT_EQ(textOf(&list.elements[2].value), "c");
}

TEST(ManifestReader, LaterKeyWins) {
    ManifestReader reader("oy1:kzR0i5g");
    const ManifestRecord& record = recordOf(reader.value());
    EXPECT_EQ(record.fields.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(*record.field("k")), 5);
}

TEST(ManifestReader, DeepNestingIsNoDanger) {
    constexpr std::size_t kDepth = 1000000;
    const std::string open(kDepth, 'a');
    EXPECT_EQ(failureOf(open), "Invalid char  at position " + std::to_string(kDepth));
    ManifestReader closed(open + std::string(kDepth, 'h'));
    EXPECT_EQ(arrayOf(closed.value()).length(), 1u);

    std::string records;
    for (int i = 0; i < 100000; ++i) records += i == 0 ? "oy1:k" : "oR0";
    EXPECT_EQ(failureOf(records), "Invalid char  at position " + std::to_string(records.size()));
}

}  // namespace

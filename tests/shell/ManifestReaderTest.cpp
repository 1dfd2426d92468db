// The manifest reader: the worked example, every failure text, text
// decoding, numbers, null runs, references and its limits.
#include <gtest/gtest.h>

#include <string>

#include "platform/Error.h"
#include "shell/manifest/ManifestReader.h"

using namespace quolm;

namespace {

const std::string kExample =
    "aoy2:idy14:img%2Fmenu.pngy4:pathR1y4:typey5:IMAGEgoR0y18:audio%2Fjump01.wavR2R5R3y5:SOUNDgh";

std::string failureOf(const std::string& text, const ManifestLimits& limits = {}) {
    try {
        ManifestReader reader(text, limits);
    } catch (const platform::Error& failure) {
        return failure.what();
    }
    return "(no failure)";
}

// The value's kind must be the one asked for.
ManifestValue ofKind(ManifestValue value, ManifestKind kind) {
    if (value.kind != kind) throw std::logic_error("not of the kind asked for");
    return value;
}

std::string textOf(const ManifestReader& reader, std::optional<ManifestValue> value) {
    if (!value) throw std::logic_error("no value");
    return std::string(reader.text(*value));
}

std::int32_t integerOf(const std::string& text) {
    ManifestReader reader(text);
    return reader.integer(reader.value());
}

TEST(ManifestReader, ReadsTheWorkedExample) {
    ASSERT_EQ(kExample.size(), 91u);
    ManifestReader reader(kExample);
    const ManifestValue top = ofKind(reader.value(), ManifestKind::Array);
    ASSERT_EQ(reader.length(top), 2u);
    const ManifestValue menu = ofKind(reader.item(top, 0), ManifestKind::Record);
    const ManifestValue jump = ofKind(reader.item(top, 1), ManifestKind::Record);
    EXPECT_EQ(textOf(reader, reader.field(menu, "id")), "img/menu.png");
    EXPECT_EQ(textOf(reader, reader.field(menu, "path")), "img/menu.png");
    EXPECT_EQ(textOf(reader, reader.field(menu, "type")), "IMAGE");
    EXPECT_EQ(textOf(reader, reader.field(jump, "id")), "audio/jump01.wav");
    EXPECT_EQ(textOf(reader, reader.field(jump, "path")), "audio/jump01.wav");
    EXPECT_EQ(textOf(reader, reader.field(jump, "type")), "SOUND");
    EXPECT_EQ(reader.field(menu, "none"), std::nullopt);
    // "R1" and "R5" are the very texts read before, not copies.
    EXPECT_EQ(reader.field(menu, "id"), reader.field(menu, "path"));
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
        EXPECT_EQ(reader.text(reader.value()), c.decoded) << c.encoded;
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
    EXPECT_EQ(reader.integer(reader.value()), 12);
    EXPECT_EQ(reader.position(), 3u);
    // A length that wraps to a negative number is refused, not read as huge.
    EXPECT_EQ(failureOf("y4294967295:a"), "Invalid string length");
}

TEST(ManifestReader, IgnoresWhatFollowsTheValue) {
    ManifestReader empty("ah\n");
    EXPECT_EQ(empty.length(ofKind(empty.value(), ManifestKind::Array)), 0u);
    EXPECT_EQ(empty.position(), 2u);
    ManifestReader twice("nn");
    EXPECT_EQ(twice.value().kind, ManifestKind::Null);
}

TEST(ManifestReader, NullRunsAddThatManyNulls) {
    ManifestReader reader("au3zu0u-2nh");
    const ManifestValue array = ofKind(reader.value(), ManifestKind::Array);
    EXPECT_EQ(reader.length(array), 5u);  // three, zero, none for a count below 1, null
    EXPECT_EQ(reader.itemCount(array), 3u);
    EXPECT_EQ(reader.item(array, 0), (ManifestValue{ManifestKind::NullRun, 3}));
    // A hostile count costs nothing.
    ManifestReader huge("au2147483647u2147483647h");
    EXPECT_EQ(huge.length(huge.value()), 2u * 2147483647u);
    EXPECT_EQ(huge.itemCount(huge.value()), 2u);
}

TEST(ManifestReader, ReferencesYieldTheSameObject) {
    // Object 0 is the top array, object 1 its record.
    ManifestReader reader("aoy1:kzgr1r0h");
    const ManifestValue top = ofKind(reader.value(), ManifestKind::Array);
    ASSERT_EQ(reader.length(top), 3u);
    EXPECT_EQ(ofKind(reader.item(top, 0), ManifestKind::Record), reader.item(top, 1));
    EXPECT_EQ(reader.item(top, 2), top);

    // Text table: keys and values in reading order; references add nothing.
    ManifestReader texts("aoy1:ay1:bR0R1gy1:cR2h");
    const ManifestValue list = texts.value();
    EXPECT_EQ(textOf(texts, texts.field(texts.item(list, 0), "a")), "b");
    EXPECT_EQ(textOf(texts, texts.item(list, 1)), "c");
    EXPECT_EQ(textOf(texts, texts.item(list, 2)), "c");
}

TEST(ManifestReader, LaterKeyWins) {
    // Also when the key is written out again rather than referred to.
    const std::pair<std::string, std::size_t> cases[] = {{"oy1:kzR0i5g", 1}, {"oy1:kzy1:xny1:ki5g", 2}};
    for (const auto& [text, fields] : cases) {
        ManifestReader reader(text);
        const ManifestValue record = ofKind(reader.value(), ManifestKind::Record);
        EXPECT_EQ(reader.fieldCount(record), fields) << text;
        EXPECT_EQ(reader.integer(*reader.field(record, "k")), 5) << text;
    }
}

// 64 arrays and records may be open at once, and a manifest may hold 1 MiB:
// far above a real one, and what lies past either is refused at once.
TEST(ManifestReader, RefusesWhatLiesPastItsLimits) {
    struct Case {
        const char* name;
        std::string text;
        std::string failure;  // empty: read
    };
    const auto nested = [](std::size_t depth) { return std::string(depth, 'a') + std::string(depth, 'h'); };
    // Each record's one field holds the next record.
    const auto records = [](std::size_t depth) {
        std::string text = "oy1:k";
        for (std::size_t i = 1; i < depth; ++i) text += "oR0";
        return text + "z" + std::string(depth, 'g');
    };
    const Case cases[] = {
        {"arrays 64 deep", nested(64), ""},
        {"arrays 65 deep", nested(65), "Nesting deeper than 64 at position 64"},
        {"records 64 deep", records(64), ""},
        {"records 65 deep", records(65), "Nesting deeper than 64 at position " + std::to_string(5 + 63 * 3)},
        {"a million open", std::string(1000000, 'a'), "Nesting deeper than 64 at position 64"},
        {"1 MiB", "ah" + std::string((1 << 20) - 2, ' '), ""},
        {"a byte more", "ah" + std::string((1 << 20) - 1, ' '), "The manifest holds more than 1048576 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf(c.text), c.failure.empty() ? "(no failure)" : c.failure) << c.name;
    // A caller may set its own limits.
    EXPECT_EQ(failureOf(nested(3), {100, 2}), "Nesting deeper than 2 at position 2");
    EXPECT_EQ(failureOf(nested(3), {5, 3}), "The manifest holds more than 5 bytes");
}

}  // namespace

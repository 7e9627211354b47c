// SPDX-License-Identifier: MIT
// The rules the three front ends share: the message boxes' caption and sentence.
#include "front_end_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands in for a platform's case mapping: says what it was given.
std::string marked_lower(std::string_view text)
{
    std::string marked(1, '<');
    marked.append(text);
    marked += '>';
    return marked;
}

struct TitleCase {
    const char *path;
    const char *title;
};

TEST(ProgramTitle, IsTheFileNameCutAtItsFirstDotWithTheRestLowered)
{
    const TitleCase cases[] = {
        {"/usr/games/zovryn", "z<ovryn>"},
        {"C:\\Program Files\\Zovryn\\ZOVRYN.EXE", "Z<OVRYN>"},
        {"zovryn.wasm", "z<ovryn>"},
        {"D:/ігри/ЗОВРИН.v2.exe", "З<ОВРИН>"}, // the first letter is one letter, not its first byte
        {"build/win32_tests.exe", "w<in32_tests>"},
        {"/opt/.hidden", ""},
        {"x", "x<>"},
    };
    for (const TitleCase &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(duel::program_title(c.path, marked_lower), c.title);
    }
}

TEST(ErrorSentence, GetsAFullStopWhenItLacksOne)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Немає звуку", "Немає звуку."},
        {"Немає звуку.", "Немає звуку."},
        {"Немає звуку!", "Немає звуку!."}, // only a full stop ends a sentence, as the platform's box has it
        {"", "."},
    };
    for (const auto &[text, sentence] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(duel::error_sentence(text), sentence);
    }
}

} // namespace

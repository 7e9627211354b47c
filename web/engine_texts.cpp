// SPDX-License-Identifier: MIT
// What the page says before its engine is there, or when it never comes, as
// the engine words it: run under Node by the site's build, it prints the
// message boxes' caption for the program file it is given and the start-up
// failure's wording around its reason, as JSON.
#include "front_end_rules.h"
#include "startup_messages.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Stands for the reason while the wording is made; no wording holds it.
constexpr std::string_view reason = "\x01";

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The program file's name is ASCII, the only lower case it needs.
std::string ascii_lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: engine_texts PROGRAM_FILE\n", stderr);
        return 2;
    }
    const std::string failure = duel::startup::failure(reason);
    const std::size_t at = failure.find(reason);
    if (at == std::string::npos) {
        std::fputs("engine_texts: the start-up failure's wording has no place for its reason\n", stderr);
        return 1;
    }
    std::printf("{\"caption\": %s, \"failure\": [%s, %s]}\n", quoted(duel::program_title(argv[1], ascii_lower)).c_str(),
                quoted(failure.substr(0, at)).c_str(), quoted(failure.substr(at + reason.size())).c_str());
    return 0;
}

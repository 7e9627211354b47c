// SPDX-License-Identifier: MIT
// What the page says before its engine is there, or when it never comes, as
// the engine words it: run under Node by the site's build, it prints the
// message boxes' caption for the program file it is given and the start-up
// failure's wording around its reason, as JSON; the engine's commands, for
// the check of the page's handlers; and every line the engine can show, run
// together, for the letters the page's font must carry.
#include "commands.h"
#include "front_end_rules.h"
#include "startup_messages.h"
#include "texts.h"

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
    // The start-up messages with empty places: what fills them is a file's or
    // a folder's name, or the system's reason, in letters the page has anyway.
    namespace startup = duel::startup;
    std::string lines = startup::sound_failure("", {}, "") + startup::no_sounds_folder({}) + startup::failure("")
        + std::string(startup::reason::no_such_file) + std::string(startup::reason::is_folder)
        + std::string(startup::reason::no_sound) + std::string(startup::reason::too_long)
        + startup::reason::unreadable_folder("") + startup::reason::unplayable_format(0, 0);
    for (const duel::texts::Line &line : duel::texts::lines)
        lines += line.text;
    std::string commands;
    for (const duel::Command &each : duel::commands)
        commands += (commands.empty() ? "" : ", ") + quoted(each.handler);
    std::printf("{\"caption\": %s, \"failure\": [%s, %s], \"commands\": [%s], \"lines\": %s}\n",
                quoted(duel::program_title(argv[1], ascii_lower)).c_str(), quoted(failure.substr(0, at)).c_str(),
                quoted(failure.substr(at + reason.size())).c_str(), commands.c_str(), quoted(lines).c_str());
    return 0;
}

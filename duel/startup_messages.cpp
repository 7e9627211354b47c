// SPDX-License-Identifier: MIT
#include "startup_messages.h"

namespace duel::startup {

namespace {

// Builds the Ukrainian sentences shown when the game cannot start. Each function puts its
// arguments into fixed wording and returns a new string, so nothing is shared between calls.
// listed supplies the folder list to both sound messages, keeping the order it was given.
std::string listed(std::span<const std::string> folders)
{
    std::string text;
    for (const std::string &folder : folders) {
        // The separator goes before each later folder, so "a" and "b" give "a; b" with nothing
        // trailing.
        if (!text.empty())
            text += "; ";
        text += folder;
    }
    return text;
}

} // namespace

std::string sound_failure(std::string_view file, std::span<const std::string> folders, std::string_view reason)
{
    std::string text = "Не вдалося відкрити звук «";
    text += file;
    text += "». Його шукали в теках: ";
    text += listed(folders);
    text += ". Причина: ";
    text += reason;
    return text;
}

std::string no_sounds_folder(std::span<const std::string> folders)
{
    return "Гра не знайшла теки sounds зі своїми звуками. Тека sounds має лежати поруч із програмою або в теці, "
           "з якої гру запущено; її шукали тут: "
        + listed(folders)
        + ". Якщо ви відкрили гру просто з архіву, розпакуйте спершу всю теку гри разом із текою sounds, "
          "а тоді запустіть гру з неї.";
}

std::string failure(std::string_view what)
{
    std::string text = "Гру не вдалося запустити: ";
    text += what;
    return text;
}

namespace reason {

std::string unreadable_folder(std::string_view folder)
{
    std::string text = "теку ";
    text += folder;
    text += " неможливо прочитати";
    return text;
}

std::string unplayable_format(int channels, int sample_rate)
{
    // Called with 6 and 96000 it reads "звук із 6 каналами на 96000 Гц гра не відтворює".
    return "звук із " + std::to_string(channels) + " каналами на " + std::to_string(sample_rate)
        + " Гц гра не відтворює";
}

} // namespace reason

} // namespace duel::startup

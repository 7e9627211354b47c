// SPDX-License-Identifier: MIT
// The engine as the page sees it: a Game over the page's controls, and the
// rules and start-up messages every front end shares. The page does the
// drawing, the input and the sound; every rule stays in duel/.
#include "battle_view.h"
#include "duel.h"
#include "front_end_rules.h"
#include "startup_messages.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <exception>
#include <string>
#include <vector>

namespace {

using emscripten::val;

// The page's battle window: an object with selectorText, fieldText,
// setFieldText and play, each taking the control's name.
class PageView final : public duel::BattleView {
public:
    explicit PageView(val page) : page_(std::move(page)) {}

    std::string selector_text(duel::Selector selector) const override
    {
        return page_.call<std::string>("selectorText", std::string(duel::control_name(selector)));
    }
    std::string field_text(duel::Field field) const override
    {
        return page_.call<std::string>("fieldText", std::string(duel::control_name(field)));
    }
    void set_field_text(duel::Field field, std::string_view text) override
    {
        page_.call<void>("setFieldText", std::string(duel::control_name(field)), std::string(text));
    }
    void play(duel::SoundCue cue) override { page_.call<void>("play", std::string(duel::cue_name(cue))); }

private:
    val page_;
};

// One run of the game. A handler returns the text of the error it raised, or
// an empty string: the page shows it in a message box and goes on.
class Game {
public:
    explicit Game(val page) : view_(std::move(page)) {}

    std::string OkClick() { return guarded([this] { duel_.exchange_blows(view_); }); }
    std::string new_gameClick() { return guarded([this] { duel_.new_game(view_); }); }

private:
    template <typename Handler> static std::string guarded(Handler handler)
    {
        try {
            handler();
            return {};
        } catch (const std::exception &error) {
            return error.what();
        }
    }

    PageView view_;
    duel::Duel duel_;
};

std::string soundFailure(std::string file, std::string folder, std::string reason)
{
    const std::vector<std::string> folders{std::move(folder)};
    return duel::startup::sound_failure(file, folders, reason);
}

std::string startupFailure(std::string what) { return duel::startup::failure(what); }

// The cues' files as the game names them, by cue name, for the page to fetch.
val cueFiles()
{
    val files = val::object();
    for (duel::SoundCue cue : duel::all_cues)
        files.set(std::string(duel::cue_name(cue)), std::string(duel::cue_file(cue)));
    return files;
}

std::string version() { return ZOVRYN_VERSION; }

std::string errorSentence(std::string text) { return duel::error_sentence(text); }

// `lower` is the page's own lower-case mapping of a string.
std::string programTitle(std::string path, val lower)
{
    return duel::program_title(path, [&](std::string_view text) { return lower(std::string(text)).as<std::string>(); });
}

} // namespace

EMSCRIPTEN_BINDINGS(zovryn)
{
    emscripten::class_<Game>("Game")
        .constructor<val>()
        .function("OkClick", &Game::OkClick)
        .function("new_gameClick", &Game::new_gameClick);
    emscripten::function("soundFailure", &soundFailure);
    emscripten::function("startupFailure", &startupFailure);
    emscripten::function("cueFiles", &cueFiles);
    emscripten::function("version", &version);
    emscripten::function("errorSentence", &errorSentence);
    emscripten::function("programTitle", &programTitle);
}

// SPDX-License-Identifier: MIT
// The engine as the page sees it: a Game over the page's controls, and the
// rules and start-up messages every front end shares. The page does the
// drawing, the input and the sound; every rule stays in duel/.
//
// A plain C interface of UTF-8 strings: a generated binding's registrations
// and glue cost the page more at its start than the whole duel does.
#include "battle_view.h"
#include "commands.h"
#include "duel.h"
#include "front_end_rules.h"
#include "startup_messages.h"

#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The page's battle window, module.view: an object with selectorText,
// fieldText, setFieldText and play, each taking the control's name, and
// announce, taking what a screen reader is to say. A text
// comes back in memory the engine frees.
EM_JS(char *, page_selector_text, (const char *name), {
    return allocateUTF8(Module.view.selectorText(UTF8ToString(name)));
});
EM_JS(char *, page_field_text, (const char *name), {
    return allocateUTF8(Module.view.fieldText(UTF8ToString(name)));
});
EM_JS(void, page_set_field_text, (const char *name, const char *text), {
    Module.view.setFieldText(UTF8ToString(name), UTF8ToString(text));
});
EM_JS(void, page_play, (const char *cue), { Module.view.play(UTF8ToString(cue)); });
EM_JS(void, page_announce, (const char *text), { Module.view.announce(UTF8ToString(text)); });

namespace {

std::string taken(char *text)
{
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned ? std::string(owned.get()) : std::string();
}

class PageView final : public duel::BattleView {
public:
    std::string selector_text(duel::Selector selector) const override
    {
        return taken(page_selector_text(std::string(duel::control_name(selector)).c_str()));
    }
    std::string field_text(duel::Field field) const override
    {
        return taken(page_field_text(std::string(duel::control_name(field)).c_str()));
    }
    void set_field_text(duel::Field field, std::string_view text) override
    {
        page_set_field_text(std::string(duel::control_name(field)).c_str(), std::string(text).c_str());
    }
    void play(duel::SoundCue cue) override { page_play(std::string(duel::cue_name(cue)).c_str()); }
    void announce(std::string_view text) override { page_announce(std::string(text).c_str()); }
};

// What a call hands back lives until the next call: the page copies it at once.
const char *answer(std::string text)
{
    static std::string last;
    last = std::move(text);
    return last.c_str();
}

// A handler's answer is the text of the error it raised, or an empty string:
// the page shows it in a message box and goes on.
template <typename Handler> const char *guarded(Handler handler)
{
    try {
        handler();
        return answer({});
    } catch (const std::exception &error) {
        return answer(error.what());
    }
}

// One run of the game.
struct Game {
    PageView view;
    duel::Duel duel;
};

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Game *zovryn_game_new() { return new Game; }

// The engine's commands by number, named as the forms name their handlers,
// and one of them run by that name.
EMSCRIPTEN_KEEPALIVE int zovryn_command_count() { return static_cast<int>(std::size(duel::commands)); }
EMSCRIPTEN_KEEPALIVE const char *zovryn_command_name(int command)
{
    return answer(std::string(duel::commands[static_cast<std::size_t>(command)].handler));
}
EMSCRIPTEN_KEEPALIVE const char *zovryn_command(Game *game, const char *handler)
{
    return guarded([game, handler] {
        const std::function<void()> command = duel::command_handler(handler, game->duel, game->view);
        if (!command)
            throw std::logic_error(std::string("the engine has no command ") + handler);
        command();
    });
}

EMSCRIPTEN_KEEPALIVE const char *zovryn_sound_failure(const char *file, const char *folder, const char *reason)
{
    const std::vector<std::string> folders{folder};
    return answer(duel::startup::sound_failure(file, folders, reason));
}

// The cues by number, as the game names them and their files, for the page to fetch.
EMSCRIPTEN_KEEPALIVE int zovryn_cue_count() { return static_cast<int>(std::size(duel::all_cues)); }
EMSCRIPTEN_KEEPALIVE const char *zovryn_cue_name(int cue)
{
    return answer(std::string(duel::cue_name(duel::all_cues[static_cast<std::size_t>(cue)])));
}
EMSCRIPTEN_KEEPALIVE const char *zovryn_cue_file(int cue)
{
    return answer(std::string(duel::cue_file(duel::all_cues[static_cast<std::size_t>(cue)])));
}

EMSCRIPTEN_KEEPALIVE const char *zovryn_version() { return ZOVRYN_VERSION; }
EMSCRIPTEN_KEEPALIVE const char *zovryn_error_sentence(const char *text) { return answer(duel::error_sentence(text)); }

} // extern "C"

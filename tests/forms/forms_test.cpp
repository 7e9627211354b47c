// SPDX-License-Identifier: MIT
// The forms' contract, on the host: the table every non-Qt front end builds
// its windows from holds what the engine and the front ends rely on.
#include "battle_view.h"
#include "commands.h"
#include "form_handler_names.h"
#include "form_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

// Checks the form tables against what the engine and the front ends look up in them: control
// kinds, handler names, tab order, menu shortcuts and the About box's panes. The tests walk the
// tables directly or go through two lookups, one for a control by name and one for membership in a
// list of names. An unknown control name gives a null pointer, so a test asserts on the result
// before it reads the control. The tables are constant, so the tests share no changing state and
// need no order.
const form::Control *find(const form::Form &f, std::string_view name)
{
    for (std::size_t i = 0; i < f.control_count; ++i) {
        if (name == f.controls[i].name)
            return &f.controls[i];
    }
    return nullptr;
}

// Names match by their characters, not by address, because the sought name is a string_view.
template <typename List> bool names(const List &list, std::string_view name)
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

} // namespace

TEST(Forms, EveryFieldIsAnEditBoxAndEverySelectorADropDownList)
{
    for (const duel::Field field : duel::all_fields) {
        const form::Control *c = find(form::index, duel::control_name(field));
        ASSERT_NE(c, nullptr) << duel::control_name(field);
        EXPECT_EQ(c->kind, form::Kind::edit) << c->name;
        EXPECT_TRUE(c->read_only) << c->name;
    }
    for (const duel::Selector selector : duel::all_selectors) {
        const form::Control *c = find(form::index, duel::control_name(selector));
        ASSERT_NE(c, nullptr) << duel::control_name(selector);
        EXPECT_EQ(c->kind, form::Kind::drop_down_list) << c->name;
        // One item for each zone from head to legs, leaving out zone_none.
        EXPECT_EQ(c->item_count, 4u) << c->name;
    }
}

// A pane button's handler shows its pane and runs no code: the windows bind
// every other one, and nothing else.
TEST(Forms, EveryHandlerNamedIsOneTheFrontEndsBindButAPaneButtonsAndEachIsUsed)
{
    // Works in both directions: what the form names must be bound, and what is bound must be named
    // somewhere in the form.
    const auto check = [](const form::Form &f, const auto &bound) {
        std::set<std::string_view> used;
        for (std::size_t i = 0; i < f.control_count; ++i) {
            const form::Control &c = f.controls[i];
            if (!c.on_click)
                continue;
            // Exactly one of the two may hold. An ordinary button gives true and false and passes;
            // a pane button whose handler is also bound gives true and true and fails.
            EXPECT_NE(names(bound, c.on_click), c.shows_pane != nullptr) << f.name << ": " << c.name << " names "
                                                                         << c.on_click;
            if (!c.shows_pane)
                used.insert(c.on_click);
        }
        for (std::size_t i = 0; i < f.menu_count; ++i) {
            if (const char *handler = f.menu[i].on_click) {
                EXPECT_TRUE(names(bound, handler)) << f.name << ": " << f.menu[i].name << " names " << handler;
                used.insert(handler);
            }
        }
        // The reverse direction: a bound handler that neither a control nor a menu item names is
        // reported here.
        for (std::string_view each : bound)
            EXPECT_TRUE(used.count(each)) << f.name << " never names " << each;
    };
    check(form::index, form::handlers::index);
    check(form::AboutBox, form::handlers::AboutBox);
}

// A command no form names is one no player can give: a misspelt name would
// leave its button to the front ends, which have no such handler.
TEST(Forms, EveryEngineCommandIsAHandlerTheBattleWindowNames)
{
    for (const duel::Command &each : duel::commands)
        EXPECT_TRUE(names(form::handlers::index, each.handler)) << each.handler;
}

TEST(Forms, EveryTabOrderHoldsEachFocusableControlExactlyOnce)
{
    for (const form::Form *f : {&form::index, &form::AboutBox}) {
        // Keyed by tab place and so sorted by it, which puts the highest place last.
        std::map<int, std::string> places;
        for (std::size_t i = 0; i < f->control_count; ++i) {
            const form::Control &c = f->controls[i];
            const bool focusable = c.kind == form::Kind::edit || c.kind == form::Kind::drop_down_list
                || c.kind == form::Kind::push_button || c.kind == form::Kind::text_pane;
            if (!focusable) {
                EXPECT_EQ(c.tab, -1) << f->name << ": " << c.name << " takes no focus";
                continue;
            }
            ASSERT_GE(c.tab, 0) << f->name << ": " << c.name << " is not in the tab order";
            // On a duplicate, emplace keeps the first entry, so the message can still name the
            // control that took the place earlier.
            EXPECT_TRUE(places.emplace(c.tab, c.name).second)
                << f->name << ": " << c.name << " and " << places[c.tab] << " share place " << c.tab;
        }
        ASSERT_FALSE(places.empty());
        // The places are distinct and start no lower than 0, so the highest equals the count less
        // one only when none is skipped: 0, 1, 3 gives 3 against 2.
        EXPECT_EQ(places.rbegin()->first, static_cast<int>(places.size()) - 1) << f->name << ": gaps in the order";
    }
}

TEST(Forms, TheMenusShortcutsAreF2CtrlXAndF1)
{
    struct Expected {
        const char *item;
        std::string_view key;
        bool ctrl;
        const wchar_t *shown;
    };
    const Expected expected[] = {{"new_game", "F2", false, L"F2"}, {"N2", "X", true, L"Ctrl+X"}, {"N4", "F1", false, L"F1"}};
    int withKeys = 0;
    for (std::size_t i = 0; i < form::index.menu_count; ++i)
        withKeys += form::index.menu[i].shortcut.key != nullptr;
    // The loop below looks only at the three expected items; this count is what catches a fourth
    // shortcut.
    EXPECT_EQ(withKeys, 3);
    for (const Expected &e : expected) {
        const int id = form::command_id(form::index, e.item);
        ASSERT_GE(id, 0) << e.item;
        // Turns the identifier back into a table index: 2003 becomes 3. The assertion above keeps
        // out -1, which would wrap to a huge index.
        const form::MenuItem &item = form::index.menu[static_cast<std::size_t>(id - form::first_command_id)];
        ASSERT_NE(item.shortcut.key, nullptr) << e.item;
        EXPECT_EQ(item.shortcut.key, e.key) << e.item;
        EXPECT_EQ(item.shortcut.ctrl, e.ctrl) << e.item;
        ASSERT_NE(item.shortcut.text, nullptr) << e.item;
        // A wstring makes this a comparison of characters; two bare pointers would be compared by
        // address.
        EXPECT_EQ(std::wstring(item.shortcut.text), e.shown) << e.item;
    }
}

TEST(Forms, EachPaneButtonShowsATextPaneAndEachPaneHasOneButton)
{
    std::set<std::string_view> shown;
    for (std::size_t i = 0; i < form::AboutBox.control_count; ++i) {
        const form::Control &c = form::AboutBox.controls[i];
        if (!c.shows_pane)
            continue;
        EXPECT_EQ(c.kind, form::Kind::push_button) << c.name;
        const form::Control *pane = find(form::AboutBox, c.shows_pane);
        ASSERT_NE(pane, nullptr) << c.name << " shows " << c.shows_pane;
        EXPECT_EQ(pane->kind, form::Kind::text_pane) << c.shows_pane;
        EXPECT_NE(pane->accessible_name, nullptr) << c.shows_pane << " has no name for screen readers";
        EXPECT_TRUE(shown.insert(c.shows_pane).second) << c.shows_pane << " is shown by two buttons";
    }
    // The loop skips a button without a pane, so only this fixed set notices a pane that has lost
    // its button.
    EXPECT_EQ(shown, (std::set<std::string_view>{"avtor", "game", "help", "thanks"}));
}

// SPDX-License-Identifier: MIT
// Every line the duel shows, in UTF-8, kept in one place for the engine's
// rules; the tests take theirs from an independent model of the rules instead.
#pragma once

#include <array>
#include <string_view>

namespace duel::texts {

// One line, by the name the engine takes it by.
struct Line {
    std::string_view name;
    std::string_view text;
};

// Every line, each once: the engine takes its lines from here by name, and
// what must know every line (the page's font carries their letters) reads the
// whole table. A zone's line is named for its zone.
inline constexpr Line lines[] = {
    {"strike_head", "В голову!"},
    {"strike_chest", "В грудак!"},
    {"strike_groin", "В пах!"},
    {"strike_legs", "В ноги!"},
    {"guard_head", "Голову"},
    {"guard_chest", "Груди"},
    {"guard_groin", "Пах"},
    {"guard_legs", "Ноги"},
    {"won_user_log", "Вітаю! Ви перемогли!!!"},
    {"won_comp_log", "Ти людина, з душою і розумом. А я лише программа!"},
    {"lost_user_log", "Хаха! Лузер!"},
    {"lost_comp_log", "Невже? Я переміг? Ура-а-а-а! Я переміг!!!!!!! :)"},
    {"missing_choice",
     "Ви забули вибрати місце, куди будете бити, або місце, яке буде захищене!!! "
     "Не забувайте, будь ласка, про це!!!"},
    {"new_game_user_log", "Ви розпочали нову гру. Приємної гри. :)"},
    {"new_game_comp_log",
     "Шо? Страшно? Да? Не зміг перемогти мене з першого разу, хочеш з другого? "
     "Не дочекаєшся!!!"},
    {"user_blocked.head", "Ви вдарили компа в голову, але він в останій момент пригнувся!! :("},
    {"user_blocked.chest", "Ви вдарили комп в грудак, але він встиг покласти блок!!!"},
    {"user_blocked.groin", "Ви вдарили комп в пах, але він встиг відскочити!!!"},
    {"user_blocked.legs", "Ви вдарили компа по ногах, але він підстрибнув!!!"},
    {"user_landed.head", "Ви вдарили компа в голову. Відвернути удар було неможливо."},
    {"user_landed.chest", "Ви вдарили компа в грудак. Відвернути удар було неможливо."},
    {"user_landed.groin", "Ви вдарили компа в пах. (Жаль компа...) Відвернути удар було неможливо. (Бідний комп...)"},
    {"user_landed.legs", "Ви вдарили компа по ногах. Відвернути удар було неможливо."},
    {"comp_blocked.head", "Комп бив у голову, але ви пригнулися!"},
    {"comp_blocked.chest", "Комп би у грудак, али ви поставили блок!"},
    {"comp_blocked.groin", "Комп бив вас у пах, але ви встигли відпригнути вліво! (Круто повезло!)"},
    {"comp_blocked.legs", "Комп бив по ногах, але ви встигли підпригнути!"},
    {"comp_landed.head", "Комп бив вас в голову. Удар неможливо було відвернути!"},
    {"comp_landed.chest", "Комп бив вас в грудак. Удар неможливо було відвернути!"},
    {"comp_landed.groin", "Комп ударив вас у пах. Удар неможливо було відвернути! (У... Боляче напевно...)"},
    {"comp_landed.legs", "Комп бив вас по ногах. Удар неможливо було відвернути!"},
};

// The text of the line of that name: a name the table lacks does not compile.
consteval std::string_view line(std::string_view name)
{
    for (const Line &each : lines) {
        if (each.name == name)
            return each.text;
    }
    throw "no line of that name";
}

consteval bool each_name_once()
{
    for (const Line &each : lines) {
        int times = 0;
        for (const Line &other : lines)
            times += other.name == each.name;
        if (times != 1)
            return false;
    }
    return true;
}
static_assert(each_name_once(), "two lines share a name");

inline constexpr std::string_view strike_head = line("strike_head");
inline constexpr std::string_view strike_chest = line("strike_chest");
inline constexpr std::string_view strike_groin = line("strike_groin");
inline constexpr std::string_view strike_legs = line("strike_legs");
inline constexpr std::string_view guard_head = line("guard_head");
inline constexpr std::string_view guard_chest = line("guard_chest");
inline constexpr std::string_view guard_groin = line("guard_groin");
inline constexpr std::string_view guard_legs = line("guard_legs");
inline constexpr std::string_view won_user_log = line("won_user_log");
inline constexpr std::string_view won_comp_log = line("won_comp_log");
inline constexpr std::string_view lost_user_log = line("lost_user_log");
inline constexpr std::string_view lost_comp_log = line("lost_comp_log");
inline constexpr std::string_view missing_choice = line("missing_choice");
inline constexpr std::string_view new_game_user_log = line("new_game_user_log");
inline constexpr std::string_view new_game_comp_log = line("new_game_comp_log");

// Indexed by zone - 1 (head, chest, groin, legs).
inline constexpr std::array<std::string_view, 4> user_blocked = {
    line("user_blocked.head"), line("user_blocked.chest"), line("user_blocked.groin"), line("user_blocked.legs")};
inline constexpr std::array<std::string_view, 4> user_landed = {
    line("user_landed.head"), line("user_landed.chest"), line("user_landed.groin"), line("user_landed.legs")};
inline constexpr std::array<std::string_view, 4> comp_blocked = {
    line("comp_blocked.head"), line("comp_blocked.chest"), line("comp_blocked.groin"), line("comp_blocked.legs")};
inline constexpr std::array<std::string_view, 4> comp_landed = {
    line("comp_landed.head"), line("comp_landed.chest"), line("comp_landed.groin"), line("comp_landed.legs")};

} // namespace duel::texts

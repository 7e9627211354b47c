// SPDX-License-Identifier: MIT
// Every line the duel shows, in UTF-8, kept in one place for the engine's
// rules; the tests take theirs from an independent model of the rules instead.
#pragma once

#include <array>
#include <string_view>

namespace duel::texts {

inline constexpr std::string_view strike_head = "В голову!";
inline constexpr std::string_view strike_chest = "В грудак!";
inline constexpr std::string_view strike_groin = "В пах!";
inline constexpr std::string_view strike_legs = "В ноги!";

inline constexpr std::string_view guard_head = "Голову";
inline constexpr std::string_view guard_chest = "Груди";
inline constexpr std::string_view guard_groin = "Пах";
inline constexpr std::string_view guard_legs = "Ноги";

inline constexpr std::string_view won_user_log = "Вітаю! Ви перемогли!!!";
inline constexpr std::string_view won_comp_log = "Ти людина, з душою і розумом. А я лише программа!";
inline constexpr std::string_view lost_user_log = "Хаха! Лузер!";
inline constexpr std::string_view lost_comp_log = "Невже? Я переміг? Ура-а-а-а! Я переміг!!!!!!! :)";

inline constexpr std::string_view missing_choice =
    "Ви забули вибрати місце, куди будете бити, або місце, яке буде захищене!!! "
    "Не забувайте, будь ласка, про це!!!";

inline constexpr std::string_view new_game_user_log = "Ви розпочали нову гру. Приємної гри. :)";
inline constexpr std::string_view new_game_comp_log =
    "Шо? Страшно? Да? Не зміг перемогти мене з першого разу, хочеш з другого? "
    "Не дочекаєшся!!!";

// Indexed by zone - 1 (head, chest, groin, legs).
inline constexpr std::array<std::string_view, 4> user_blocked = {
    "Ви вдарили компа в голову, але він в останій момент пригнувся!! :(",
    "Ви вдарили комп в грудак, але він встиг покласти блок!!!",
    "Ви вдарили комп в пах, але він встиг відскочити!!!",
    "Ви вдарили компа по ногах, але він підстрибнув!!!",
};
inline constexpr std::array<std::string_view, 4> user_landed = {
    "Ви вдарили компа в голову. Відвернути удар було неможливо.",
    "Ви вдарили компа в грудак. Відвернути удар було неможливо.",
    "Ви вдарили компа в пах. (Жаль компа...) Відвернути удар було неможливо. (Бідний комп...)",
    "Ви вдарили компа по ногах. Відвернути удар було неможливо.",
};
inline constexpr std::array<std::string_view, 4> comp_blocked = {
    "Комп бив у голову, але ви пригнулися!",
    "Комп би у грудак, али ви поставили блок!",
    "Комп бив вас у пах, але ви встигли відпригнути вліво! (Круто повезло!)",
    "Комп бив по ногах, але ви встигли підпригнути!",
};
inline constexpr std::array<std::string_view, 4> comp_landed = {
    "Комп бив вас в голову. Удар неможливо було відвернути!",
    "Комп бив вас в грудак. Удар неможливо було відвернути!",
    "Комп ударив вас у пах. Удар неможливо було відвернути! (У... Боляче напевно...)",
    "Комп бив вас по ногах. Удар неможливо було відвернути!",
};

// The lines above that stand alone, for what must know every line (the
// page's font carries their letters); the zones' lines are the four arrays.
inline constexpr std::array singles = {
    strike_head, strike_chest, strike_groin, strike_legs, guard_head, guard_chest, guard_groin, guard_legs,
    won_user_log, won_comp_log, lost_user_log, lost_comp_log, missing_choice, new_game_user_log, new_game_comp_log,
};
inline constexpr std::array zones = {&user_blocked, &user_landed, &comp_blocked, &comp_landed};

} // namespace duel::texts

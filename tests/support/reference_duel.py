#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays two whole duels from the game's rules, written out here on their own, and
prints every press as a line of tab-separated field texts for the engine test to
replay. Run with --check FILE to verify that FILE is what this script prints."""

import sys

STRIKE = ["", "В голову!", "В грудак!", "В пах!", "В ноги!"]
GUARD = ["", "Голову", "Груди", "Пах", "Ноги"]
REMINDER = ("Ви забули вибрати місце, куди будете бити, або місце, яке буде захищене!!! "
            "Не забувайте, будь ласка, про це!!!")
USER_BLOCKED = ["", "Ви вдарили компа в голову, але він в останій момент пригнувся!! :(",
                "Ви вдарили комп в грудак, але він встиг покласти блок!!!",
                "Ви вдарили комп в пах, але він встиг відскочити!!!",
                "Ви вдарили компа по ногах, але він підстрибнув!!!"]
USER_LANDED = ["", "Ви вдарили компа в голову. Відвернути удар було неможливо.",
               "Ви вдарили компа в грудак. Відвернути удар було неможливо.",
               "Ви вдарили компа в пах. (Жаль компа...) Відвернути удар було неможливо. (Бідний комп...)",
               "Ви вдарили компа по ногах. Відвернути удар було неможливо."]
COMP_BLOCKED = ["", "Комп бив у голову, але ви пригнулися!",
                "Комп би у грудак, али ви поставили блок!",
                "Комп бив вас у пах, але ви встигли відпригнути вліво! (Круто повезло!)",
                "Комп бив по ногах, але ви встигли підпригнути!"]
COMP_LANDED = ["", "Комп бив вас в голову. Удар неможливо було відвернути!",
               "Комп бив вас в грудак. Удар неможливо було відвернути!",
               "Комп ударив вас у пах. Удар неможливо було відвернути! (У... Боляче напевно...)",
               "Комп бив вас по ногах. Удар неможливо було відвернути!"]

FIELDS = ["Health_user_text", "health_user_boi_text", "udar_user_text",
          "health_comp_text", "health_comp_boi_text", "udar_comp_text", "user_log", "comp_log"]


class Game:
    def __init__(self):
        self.seed = 0
        self.f = {"Health_user_text": "100", "health_user_boi_text": "100", "udar_user_text": "",
                  "health_comp_text": "100", "health_comp_boi_text": "100", "udar_comp_text": "",
                  "user_log": "Тут буде виведено результат вашого удару по противнику",
                  "comp_log": "Тут буде виведено результат удару противника по вас"}

    def rnd(self, n):
        self.seed = (self.seed * 134775813 + 1) % 2**32
        return (self.seed * n) >> 32

    def press(self, strike, guard):
        cues = []
        self.f["Health_user_text"] = self.f["health_comp_text"] = "100"
        up, cp = self.rnd(5) + 1, self.rnd(5) + 1
        cs, cg = self.rnd(4) + 1, self.rnd(4) + 1
        us = STRIKE.index(strike) if strike in STRIKE else 0
        ug = GUARD.index(guard) if guard in GUARD else 0
        uh, ch = int(self.f["health_user_boi_text"]), int(self.f["health_comp_boi_text"])
        if ch <= 0:
            self.f["user_log"] = "Вітаю! Ви перемогли!!!"
            self.f["comp_log"] = "Ти людина, з душою і розумом. А я лише программа!"
            return ["Media3"]
        if uh <= 0:
            self.f["user_log"] = "Хаха! Лузер!"
            self.f["comp_log"] = "Невже? Я переміг? Ура-а-а-а! Я переміг!!!!!!! :)"
            return ["Media2"]
        if us == 0 or ug == 0:
            self.f["user_log"] = self.f["comp_log"] = REMINDER
            return ["media4", "media4"]
        if us == cg:
            self.f["user_log"], self.f["udar_comp_text"] = USER_BLOCKED[us], "0"
        else:
            self.f["user_log"] = USER_LANDED[us]
            self.f["health_comp_boi_text"] = str(ch - up)
            self.f["udar_comp_text"] = str(up)
        if cs == ug:
            self.f["comp_log"], self.f["udar_user_text"] = COMP_BLOCKED[cs], "0"
        else:
            self.f["comp_log"] = COMP_LANDED[cs]
            self.f["health_user_boi_text"] = str(uh - cp)
            self.f["udar_user_text"] = str(cp)
        return cues

    def new_game(self):
        self.f["health_user_boi_text"] = self.f["health_comp_boi_text"] = "100"
        self.f["user_log"] = "Ви розпочали нову гру. Приємної гри. :)"
        self.f["comp_log"] = ("Шо? Страшно? Да? Не зміг перемогти мене з першого разу, "
                              "хочеш з другого? Не дочекаєшся!!!")
        return ["Media1"]

    def decided(self):
        return int(self.f["health_user_boi_text"]) <= 0 or int(self.f["health_comp_boi_text"]) <= 0


def transcript():
    game = Game()
    lines = []

    def record(action, strike, guard, cues):
        lines.append("\t".join([action, strike, guard] + [game.f[k] for k in FIELDS] + [",".join(cues)]))

    # A press before any choice, then the first duel with a player who cycles through
    # the zones; then the second duel, which the player wins striking the groin and guarding the head.
    record("press", "", "", game.press("", ""))
    plans = [lambda i: (STRIKE[i % 4 + 1], GUARD[(i * 3 + 1) % 4 + 1]),
             lambda i: (STRIKE[3], GUARD[1])]
    for duel, plan in enumerate(plans):
        if duel:
            record("new", "", "", game.new_game())
        i = 0
        while not game.decided():
            strike, guard = plan(i)
            record("press", strike, guard, game.press(strike, guard))
            i += 1
        for _ in range(2):  # the announcement, then its repeat
            strike, guard = plan(i)
            record("press", strike, guard, game.press(strike, guard))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    text = transcript()
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2], encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{sys.argv[2]} is out of date: regenerate it with {sys.argv[0]} > {sys.argv[2]}")
    else:
        sys.stdout.write(text)

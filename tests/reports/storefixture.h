#pragma once
// The store registers' fixture, with its figures worked out by hand.
//
// Period 1–31 March 2024. Units кг (1000 g), г (1 g), шт (50 g). Stores "Основной" and "Второй".
// Морковь (кг, group "Овощи", code 1403):
//   M1  receipt R1 of 20 Feb (Овощебаза), Основной, 10 кг at 50; an expense of 25 Feb takes 2,
//       E1 of 5 March 3, the write-off W1 of 31 March the last 5: spent to 0 on the last day.
//   M2  receipt R2 of 1 March (Овощебаза), Основной, 4 кг at 60; E2 of 10 March takes 1, an
//       expense of 1 April 1 more.
//   M3  receipt R2, Второй, 500 г at 0,08 per г (80 per кг).
// Картофель (кг, group "Овощи"): K1 receipt R2, Второй, 20 кг at 30; E2 takes 5; a draft expense
//   of 15 March 3 more (not counted).
// Яйцо (шт, group "Яйца"): Y1 receipt R3 of 31 March (Птицефабрика), Основной, 30 шт at 10; Y2 of
//   2 April and Y3 of a draft receipt do not count.
// An order of 3 March to Овощебаза: 10 кг at 50.
//
// All stores, March:          opening       in            out           closing
//   Морковь                   8 / 400       4,5 / 280     9 / 460       3,5 / 220
//   Картофель                 0 / 0         20 / 600      5 / 150       15 / 450
//   Яйцо                      0 / 0         30 / 300      0 / 0         30 / 300

#include "stockfixture.h"

namespace reporttest {

using stocktest::day;

struct StoreFixture {
    explicit StoreFixture(stocktest::StockDb& s);
    long long kg, g, pcs, carrot, potato, egg, mainStore, secondStore, vegetables, eggs, farm, poultry;
    long long m1, m2, m3, k1, y1, r1, r2, r3, e1, e2, w1, order;
};

inline QDate feb(int d) { return QDate(2024, 2, d); }
inline QDate apr(int d) { return QDate(2024, 4, d); }

}  // namespace reporttest

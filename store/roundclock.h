#pragma once

// Rounds to the nearest hundredth, halves to the even hundredth: divide by 0.01, round
// to the nearest integer with halves to the even neighbour, multiply by 0.01.
double G_RoundTo2(double value);

// Hours cut down to whole units of unitMinutes and rounded to two decimals. Mode 1 gives
// 0; unit 0 only rounds. An arithmetic failure is logged under "G_RoundClock" and gives 0.
double G_RoundClock(int mode, double hours, double unitMinutes);

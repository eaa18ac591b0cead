// The goods ids that the game itself names. Coins are the only goods the game spends; the
// reward table's coin and diamond columns stand for these two ids.
#pragma once

constexpr int GOODS_COIN = 1000;
constexpr int GOODS_DIAMOND = 1001;

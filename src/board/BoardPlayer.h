// How the board reaches the main player: the hub's entity system's main player and its
// fight part (scores, the board snapshot) and pack part (coins for the tools).
#pragma once

class ISL_Player;
class IFightPart;
class IPackPart;

// The main player, or null when there is none.
ISL_Player* GetBoardPlayer();
// The main player's fight part (part type 3), or null.
IFightPart* GetBoardFightPart();
// The main player's pack part (part type 2), or null.
IPackPart* GetBoardPackPart();

// Installs a player that the board uses instead of the hub's main player (null goes back
// to the hub's) and answers the one installed before. Unit tests of the board use it to
// play on a player of their own.
ISL_Player* SetBoardPlayerForTesting(ISL_Player* pPlayer);

// Every window of the game, made and registered layout by layout. The layouts in ui/ load,
// show and free their windows by name and know nothing of the classes; the composition
// root (app/GameScene.cpp) calls these right after it has created each layout.
#pragma once

// The main menu's windows: the home screen, the daily sign-in, the level list, the help.
void CreateMainWindows();
// The board screen's windows: the HUD, the passed, failed and pause dialogs.
void CreateFightWindows();
// The dialogs over both screens: the confirmation, the reward window, rate-for-reward.
void CreateCommonWindows();
// The one-board game's screen.
void CreateClassicWindows();

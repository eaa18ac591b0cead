// The one key of the game's enciphered files (tables, configuration, save file).
#pragma once

// The key text, NUL-terminated and never empty. The build sets it (GLIMMER_CIPHER_KEY), so an
// app can ship its own key without touching code; every object that enciphers or deciphers
// asks here.
const char* GetCipherKey();

#include "shell/about_box.h"
#include "shell/frame_commands.h"

// The login keeps no expiry date yet, so the box shows none.
void ShowUserInfo(int clientMask, const char* userName) { RunUserInfoBox(clientMask, userName, 0); }

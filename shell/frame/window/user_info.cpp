#include "feed/link/normal_clnt.h"
#include "shell/dialogs/about_box.h"
#include "shell/frame/handlers/commands.h"

// The expiry is the account date the login server gave the request client,
// as YYMMDD; without a client the box shows the user as not logged in.
void ShowUserInfo(int clientMask, const char* userName) {
  const int expiry = gNormalClnt ? static_cast<int>(gNormalClnt->Rights().accountDate) : 0;
  RunUserInfoBox(clientMask, userName, expiry);
}

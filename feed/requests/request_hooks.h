// Connects a logged-in request client to the rest of the program: the cache
// loaders' requests, the name-table downloads of market loading and the
// request queue's sending all go to it until it is removed.
#pragma once

class TNormalClnt;

void InstallRequestClient(TNormalClnt& client);
// Puts the logged-in client's link into asynchronous mode (RearmSelect) and
// sends the requests that waited for a link: 1, or 0 when the link failed.
int OpenRequestTraffic(TNormalClnt& client);
// Disconnects whatever client is installed and forgets replies in progress.
void RemoveRequestClient();

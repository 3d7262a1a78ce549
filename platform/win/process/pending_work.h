// Work under way whose end will change what a window shows: a request to a
// server whose reply a view draws. Whoever starts such work registers, once, a
// question that tells what of it is under way. Whoever must see the windows at
// rest (a test comparing the screen with a repaint) asks PendingWork until it
// is empty, within a bound of its own: the program itself never waits on it.
// GUI thread only.
#pragma once

#include <functional>
#include <string>

namespace platform {

// `underWay` answers a few words on what is under way ("2 requests to the
// data server"), or empty when nothing is. The number returned removes it.
int AddPendingWork(std::function<std::string()> underWay);
void RemovePendingWork(int id);

// The first registered answer that is not empty, or empty when nothing is under way.
std::string PendingWork();

}  // namespace platform

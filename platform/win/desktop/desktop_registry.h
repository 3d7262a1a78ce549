// The per-user desktop directory where programs built on platform/ register,
// and the slot numbers that HWNDs carry. Internal to platform/.
//
// The directory holds, per slot 1..127, "<slot>.lock" (held with flock by the
// program in the slot for as long as it runs, so the kernel frees it when the
// program ends however it ends) and "<slot>.sock" (where that program's
// windows answer). An HWND is slot << 24 | serial; slot 0 is a program that
// has not registered (or could not), whose handles are all its own.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace platform::desktop {

constexpr int kSlotCount = 127;
constexpr int kSlotShift = 24;
constexpr uintptr_t kSerialMask = (uintptr_t{1} << kSlotShift) - 1;

// The slot a handle names; 0 for a handle outside the desktop's range.
int SlotOf(HWND hwnd);
// This program's slot: 0 until it registered. Register() joins the desktop
// (once; later calls answer the same) and starts answering on its socket.
int OwnSlot();
int Register();
// A handle of another registered program's window.
bool IsForeign(HWND hwnd);

std::string SocketPath(int slot);
// Tells one program's socket in the slot from the next one's; 0 for none.
uint64_t SocketIdentity(int slot);
// BlockInput(TRUE): the user's key and pointer input reaches no window of
// any program of the desktop, this one's included, until BlockInput(FALSE)
// here, this program's end or kInputBlockBoundMs, whichever comes first.
// Synthetic input (keybd_event, mouse_event) still goes through. The block
// lives in this file of the desktop directory (empty without one).
constexpr long long kInputBlockBoundMs = 30000;
std::string InputBlockPath();
// Whether some program of the desktop blocks the user's input now.
bool UserInputBlocked();
// A connection to the program in the slot, made within timeoutMs, whose sends
// wait no longer than that either; -1 when none answers there in time.
int ConnectToSlot(int slot, int timeoutMs);
// Slots of the other programs that are running; entries of programs that
// ended are removed on the way.
std::vector<int> PeerSlots();

}  // namespace platform::desktop

// The fixed colours the styled controls share; none follows the system
// colour scheme.
#pragma once

#include "platform/win/winapi.h"

namespace xp {

constexpr COLORREF kFrame = RGB(127, 157, 185);           // 1-pixel frame of bordered controls
constexpr COLORREF kButtonOutline = RGB(0, 60, 116);      // push buttons, every state but disabled
constexpr COLORREF kCheckOutline = RGB(28, 81, 128);      // check box square, radio button circle
constexpr COLORREF kDisabledOutline = RGB(202, 200, 187); // disabled square, mark and circle
constexpr COLORREF kCheckMark = RGB(33, 161, 33);
constexpr COLORREF kDisabledCaption = RGB(161, 161, 146);

}  // namespace xp

// "分钟线只显示当日数据": the user's %sdefui.ini [UI] TodayMinOnly. It holds for
// series made after it changed: a K-line agent takes it when it is made and
// keeps it through every reload, so an open chart never loses its history
// at a reload nobody asked for.
#pragma once

// The setting as the user's file holds it now.
bool TodayMinutesOnlySetting();

// The instrument picker joins the program as gRunSelStockDlg.
#pragma once

void InstallInstrumentPicker();

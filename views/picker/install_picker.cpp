/*
 * Sets the two picker hooks over RunInstrumentPicker; the first passes on the instrument alone and
 * writes it only on success, so a cancel leaves the caller's value untouched.
 */
#include "views/picker/install_picker.h"

#include "views/picker/sel_stock_dlg.h"

void InstallInstrumentPicker() {
  gRunSelStockDlg = [](TComponent* owner, int mode, int line, STKPTR& picked) {
    PickerChoice choice;
    if (!RunInstrumentPicker(owner, mode, line, choice)) return false;
    picked = choice.instrument;
    return true;
  };
  gRunSelStockChoiceDlg = [](TComponent* owner, int mode, int line, PickerChoice& choice) {
    return RunInstrumentPicker(owner, mode, line, choice);
  };
}

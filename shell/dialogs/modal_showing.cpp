#include "shell/dialogs/modal_showing.h"

#include "shell/dialogs/modal_flag.h"

int ShowModalFlagged(TForm& form) {
  const BYTE outer = gInModal;  // a dialog shown over another modal one, such as the picker
  gInModal = 1;
  const int result = form.ShowModal();
  gInModal = outer;
  return result;
}

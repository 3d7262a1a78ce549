#include "shell/dialogs/modal_showing.h"

#include "shell/dialogs/modal_flag.h"

int ShowModalFlagged(TForm& form) {
  gInModal = 1;
  const int result = form.ShowModal();
  gInModal = 0;
  return result;
}

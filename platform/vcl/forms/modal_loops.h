// Modal loops running now (TForm::ShowModal, nested ones counted). A message
// hook of the application sees the messages of every modal loop; while one
// runs, the keys belong to the modal dialog.
#pragma once

int ModalLoopsRunning();

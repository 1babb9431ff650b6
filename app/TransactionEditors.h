#pragma once
// Installs the transaction editor and the split editor as the editors that the transactions list's
// Add, Copy and Edit commands open (ui::SetTransactionEditors). The program's entry calls it once.
namespace app {

void InstallTransactionEditor();

} // namespace app

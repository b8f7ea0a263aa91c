#pragma once
// What the toolkit's dialogs share inside the desktop toolkit's module.
#include <gtk/gtk.h>

#include <functional>

namespace platform {

// Shows the dialog above the game and serves the toolkit and the rest of the program until
// it is answered or the program ends; its answer (cancel when it ends unanswered). `watch`,
// when set, is asked at every turn until it says it has seen the dialog (the tests' hook).
// A dialog closed from its frame or with Escape is kept for its owner to read and destroy.
int Dialog_Run(GtkWidget* dialog, const std::function<bool()>& watch);
// Makes the dialog, before it shows, modal for the program's owner window (Window_GetOwner):
// kept above it, and given the keyboard back when the owner is clicked.
void Dialog_TieToOwner(GtkWidget* dialog);

}  // namespace platform

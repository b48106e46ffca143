#pragma once

class QMdiArea;
class TfDBData;

// Installs on `data` what is asked when a move in one window finds a refused row that was
// typed in another window of `area`: give the row up and go on, or go back to it. A row of
// the window the move is made in is refused as ever: the move stops with the message.
void InstallPendingRowQuestion(TfDBData &data, QMdiArea *area);

#pragma once

class TfAgreement;

// Paints every contract of the register in the catalog colours of its state, the last
// operation finished on it, as the server lists it with the contract: the clerk sees at a
// glance what is still open. A contract without a finished operation, or whose operation
// has no colours (black counts as none, as in the catalog), keeps the grid's colours.
void ColourAgreementsByState(TfAgreement &agreements);

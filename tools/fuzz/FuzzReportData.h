#pragma once

// The small data set the report fuzz targets build against: the report tool's example
// contracts and their windows, linked master to detail as the example template expects.

#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"

namespace fuzzsupport {

// A Qt application for fonts and images (offscreen), made once per process.
void ensureApplication();
// Registers frxAgreement and frxAgreementWindow with the engine.
void addExampleData(report::Engine &engine);

} // namespace fuzzsupport

#pragma once

// The guard moved beside the upload cycle that takes it; this name stays for the Reports dialog.
#include "baton/RawFileGuard.h"

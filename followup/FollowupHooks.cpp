#include "followup/FollowupHooks.h"

TFollowupHooks FollowupHooks;

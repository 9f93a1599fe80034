// skel: the skeletal animation runtime. Read this header first.
//
// Loads skeleton JSON (3.8 and 4.x) with its libGDX-style atlas into shared, immutable
// SkeletonData; poses any number of Skeletons on it; plays animations through AnimationState;
// computes bounds and draw data of a pose. Depends on the standard library and simdjson only.
// Loading never throws or crashes: results carry errors. Single-threaded; one owner per pose.
#pragma once

#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"
#include "skeleton/Diagnostics.h"
#include "skeleton/DrawData.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/RegionAttachment.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonBounds.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonJson.h"

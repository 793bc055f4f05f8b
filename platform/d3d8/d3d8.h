#pragma once

// The software Direct3D 8 stand-in in one include: the API's numbers, the
// objects, the adapter configuration and the frame sink.

#include "platform/d3d8/AdapterConfig.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/FrameSink.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"

/*
 * Supplies the constants, enumerations and plain records that the Direct3D calls exchange, without
 * any state of its own. The enumerations have a DWORD base, so each value has the same 32 bits as
 * the state and flag words. A call reports success or failure by the sign of an HRESULT, and
 * fuller answers go into the records. The records start from zeros or a few fixed defaults, apart
 * from the matrix, so a caller sets just the fields that differ.
 */
#pragma once

// The numeric vocabulary of the Direct3D 8 API as its public documentation
// gives it: formats, pools, usages, states, flags, result codes and the plain
// records passed through the calls. Written for this stand-in; only the part
// that the render back-end touches is here, plus the neighbours of each
// enumeration so that values read as in the documentation.

#include <cstdint>

namespace d3d8
{
    using HRESULT = std::int32_t;
    using UINT = unsigned int;
    using DWORD = std::uint32_t;
    using ULONG = std::uint32_t;
    using BOOL = int;
    using BYTE = std::uint8_t;
    using D3DCOLOR = DWORD;   // packed 0xAARRGGBB

    // The trailing underscore keeps these clear of the TRUE and FALSE macros of the Windows
    // headers, which no namespace could hold back.
    constexpr BOOL TRUE_ = 1;
    constexpr BOOL FALSE_ = 0;

    // Puts a code into the low 16 bits below the failure bit and the Direct3D facility 0x876. Code
    // 2156 is 0x86C, so D3DERR_INVALIDCALL becomes 0x8876086C, or -2005530516 once signed. A code
    // above 65535 would spill into the facility bits.
    constexpr HRESULT makeD3DHResult(unsigned code)
    {
        return static_cast<HRESULT>(0x88760000u | code);
    }

    constexpr HRESULT D3D_OK = 0;
    // The two general errors belong to other facilities than 0x876, so they are spelled out
    // instead of going through makeD3DHResult.
    constexpr HRESULT E_FAIL_ = static_cast<HRESULT>(0x80004005u);
    constexpr HRESULT E_OUTOFMEMORY_ = static_cast<HRESULT>(0x8007000Eu);
    constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = makeD3DHResult(380);
    constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = makeD3DHResult(2072);
    constexpr HRESULT D3DERR_UNSUPPORTEDCOLOROPERATION = makeD3DHResult(2073);
    constexpr HRESULT D3DERR_DRIVERINTERNALERROR = makeD3DHResult(2087);
    constexpr HRESULT D3DERR_NOTFOUND = makeD3DHResult(2150);
    constexpr HRESULT D3DERR_MOREDATA = makeD3DHResult(2151);
    constexpr HRESULT D3DERR_DEVICELOST = makeD3DHResult(2152);
    constexpr HRESULT D3DERR_DEVICENOTRESET = makeD3DHResult(2153);
    constexpr HRESULT D3DERR_NOTAVAILABLE = makeD3DHResult(2154);
    constexpr HRESULT D3DERR_INVALIDDEVICE = makeD3DHResult(2155);
    constexpr HRESULT D3DERR_INVALIDCALL = makeD3DHResult(2156);
    constexpr HRESULT D3DERR_DRIVERINVALIDCALL = makeD3DHResult(2157);

    // Bit 31 marks failure and makes the signed value negative, so a sign test covers every error
    // code above. A positive result counts as success too, which a comparison with D3D_OK would
    // miss.
    constexpr bool FAILED_(HRESULT hr) { return hr < 0; }
    constexpr bool SUCCEEDED_(HRESULT hr) { return hr >= 0; }

    constexpr UINT D3D_SDK_VERSION = 220;
    constexpr UINT D3DADAPTER_DEFAULT = 0;
    constexpr DWORD D3DENUM_NO_WHQL_LEVEL = 0x00000002;

    // The first character lands in the lowest byte, so a little-endian machine stores the four in
    // reading order: 'D','X','T','1' gives 0x31545844. Going through BYTE first stops a negative
    // char from spreading its sign bit over the higher bytes.
    constexpr DWORD makeFourCC(char a, char b, char c, char d)
    {
        return DWORD(BYTE(a)) | (DWORD(BYTE(b)) << 8) | (DWORD(BYTE(c)) << 16) | (DWORD(BYTE(d)) << 24);
    }

    // Names list the channels from the highest bit down, so on a little-endian machine an A8R8G8B8
    // pixel lies in memory as blue, green, red, alpha. An X channel takes up space but carries no
    // value.
    enum D3DFORMAT : DWORD
    {
        D3DFMT_UNKNOWN = 0,
        D3DFMT_R8G8B8 = 20,
        D3DFMT_A8R8G8B8 = 21,
        D3DFMT_X8R8G8B8 = 22,
        D3DFMT_R5G6B5 = 23,
        D3DFMT_X1R5G5B5 = 24,
        D3DFMT_A1R5G5B5 = 25,
        D3DFMT_A4R4G4B4 = 26,
        D3DFMT_R3G3B2 = 27,
        D3DFMT_A8 = 28,
        D3DFMT_A8R3G3B2 = 29,
        D3DFMT_X4R4G4B4 = 30,
        D3DFMT_A2B10G10R10 = 31,
        D3DFMT_G16R16 = 34,
        D3DFMT_A8P8 = 40,
        D3DFMT_P8 = 41,
        D3DFMT_L8 = 50,
        D3DFMT_A8L8 = 51,
        D3DFMT_A4L4 = 52,
        D3DFMT_V8U8 = 60,
        D3DFMT_L6V5U5 = 61,
        D3DFMT_X8L8V8U8 = 62,
        D3DFMT_Q8W8V8U8 = 63,
        D3DFMT_V16U16 = 64,
        D3DFMT_W11V11U10 = 65,
        D3DFMT_A2W10V10U10 = 67,
        D3DFMT_UYVY = makeFourCC('U', 'Y', 'V', 'Y'),
        D3DFMT_YUY2 = makeFourCC('Y', 'U', 'Y', '2'),
        // The DXT formats store blocks of 4 x 4 texels, 8 bytes a block for DXT1 and 16 for the
        // others, so a size can't be worked out from bytes per pixel. A 64 x 64 DXT1 level has 16
        // x 16 blocks, or 2048 bytes.
        D3DFMT_DXT1 = makeFourCC('D', 'X', 'T', '1'),
        D3DFMT_DXT2 = makeFourCC('D', 'X', 'T', '2'),
        D3DFMT_DXT3 = makeFourCC('D', 'X', 'T', '3'),
        D3DFMT_DXT4 = makeFourCC('D', 'X', 'T', '4'),
        D3DFMT_DXT5 = makeFourCC('D', 'X', 'T', '5'),
        // The two 16-bit depth formats are 70 and 80, with deeper ones between them, so a range
        // test can't pick them out; isValidPresentation compares with each by name.
        D3DFMT_D16_LOCKABLE = 70,
        D3DFMT_D32 = 71,
        D3DFMT_D15S1 = 73,
        D3DFMT_D24S8 = 75,
        D3DFMT_D24X8 = 77,
        D3DFMT_D24X4S4 = 79,
        D3DFMT_D16 = 80,
        // The last three describe buffer contents, not pixels. A 16-bit index reaches vertex 65535
        // at most.
        D3DFMT_VERTEXDATA = 100,
        D3DFMT_INDEX16 = 101,
        D3DFMT_INDEX32 = 102,
    };

    // The pool decides what a device reset does to a resource: those in the default pool must be
    // released before it, while managed ones are restored from a system-memory copy.
    enum D3DPOOL : DWORD
    {
        D3DPOOL_DEFAULT = 0,
        D3DPOOL_MANAGED = 1,
        D3DPOOL_SYSTEMMEM = 2,
        D3DPOOL_SCRATCH = 3,
    };

    enum D3DRESOURCETYPE : DWORD
    {
        D3DRTYPE_SURFACE = 1,
        D3DRTYPE_VOLUME = 2,
        D3DRTYPE_TEXTURE = 3,
        D3DRTYPE_VOLUMETEXTURE = 4,
        D3DRTYPE_CUBETEXTURE = 5,
        D3DRTYPE_VERTEXBUFFER = 6,
        D3DRTYPE_INDEXBUFFER = 7,
    };

    enum D3DMULTISAMPLE_TYPE : DWORD
    {
        D3DMULTISAMPLE_NONE = 0,
    };

    enum D3DDEVTYPE : DWORD
    {
        D3DDEVTYPE_HAL = 1,
        D3DDEVTYPE_REF = 2,
        D3DDEVTYPE_SW = 3,
    };

    // No effect has the value 0, so the zero that D3DPRESENT_PARAMETERS starts with means that
    // none has been chosen.
    enum D3DSWAPEFFECT : DWORD
    {
        D3DSWAPEFFECT_DISCARD = 1,
        D3DSWAPEFFECT_FLIP = 2,
        D3DSWAPEFFECT_COPY = 3,
        D3DSWAPEFFECT_COPY_VSYNC = 4,
    };

    enum D3DBACKBUFFER_TYPE : DWORD
    {
        D3DBACKBUFFER_TYPE_MONO = 0,
        D3DBACKBUFFER_TYPE_LEFT = 1,
        D3DBACKBUFFER_TYPE_RIGHT = 2,
    };

    // The matrix of texture stage n is D3DTS_TEXTURE0 + n, for example 19 for stage 3. The world
    // matrix lies far beyond at 256, so a table indexed directly by these values needs at least
    // 257 entries.
    enum D3DTRANSFORMSTATETYPE : DWORD
    {
        D3DTS_VIEW = 2,
        D3DTS_PROJECTION = 3,
        D3DTS_TEXTURE0 = 16,
        D3DTS_TEXTURE1 = 17,
        D3DTS_TEXTURE2 = 18,
        D3DTS_TEXTURE3 = 19,
        D3DTS_TEXTURE4 = 20,
        D3DTS_TEXTURE5 = 21,
        D3DTS_TEXTURE6 = 22,
        D3DTS_TEXTURE7 = 23,
        D3DTS_WORLD = 256,   // D3DTS_WORLDMATRIX(0)
    };

    // The numbers have gaps, and each value is passed as a DWORD whatever its meaning. States that
    // are really floats, such as D3DRS_FOGSTART or D3DRS_POINTSIZE, carry the float's bit pattern:
    // 1.0f goes in as 0x3F800000, not as 1.
    enum D3DRENDERSTATETYPE : DWORD
    {
        D3DRS_ZENABLE = 7,
        D3DRS_FILLMODE = 8,
        D3DRS_SHADEMODE = 9,
        D3DRS_LINEPATTERN = 10,
        D3DRS_ZWRITEENABLE = 14,
        D3DRS_ALPHATESTENABLE = 15,
        D3DRS_LASTPIXEL = 16,
        D3DRS_SRCBLEND = 19,
        D3DRS_DESTBLEND = 20,
        D3DRS_CULLMODE = 22,
        D3DRS_ZFUNC = 23,
        D3DRS_ALPHAREF = 24,
        D3DRS_ALPHAFUNC = 25,
        D3DRS_DITHERENABLE = 26,
        D3DRS_ALPHABLENDENABLE = 27,
        D3DRS_FOGENABLE = 28,
        D3DRS_SPECULARENABLE = 29,
        D3DRS_ZVISIBLE = 30,
        D3DRS_FOGCOLOR = 34,
        D3DRS_FOGTABLEMODE = 35,
        D3DRS_FOGSTART = 36,
        D3DRS_FOGEND = 37,
        D3DRS_FOGDENSITY = 38,
        D3DRS_EDGEANTIALIAS = 40,
        D3DRS_ZBIAS = 47,
        D3DRS_RANGEFOGENABLE = 48,
        D3DRS_STENCILENABLE = 52,
        D3DRS_STENCILFAIL = 53,
        D3DRS_STENCILZFAIL = 54,
        D3DRS_STENCILPASS = 55,
        D3DRS_STENCILFUNC = 56,
        D3DRS_STENCILREF = 57,
        D3DRS_STENCILMASK = 58,
        D3DRS_STENCILWRITEMASK = 59,
        D3DRS_TEXTUREFACTOR = 60,
        D3DRS_WRAP0 = 128,
        D3DRS_CLIPPING = 136,
        D3DRS_LIGHTING = 137,
        D3DRS_AMBIENT = 139,
        D3DRS_FOGVERTEXMODE = 140,
        D3DRS_COLORVERTEX = 141,
        D3DRS_LOCALVIEWER = 142,
        D3DRS_NORMALIZENORMALS = 143,
        D3DRS_DIFFUSEMATERIALSOURCE = 145,
        D3DRS_SPECULARMATERIALSOURCE = 146,
        D3DRS_AMBIENTMATERIALSOURCE = 147,
        D3DRS_EMISSIVEMATERIALSOURCE = 148,
        D3DRS_VERTEXBLEND = 151,
        D3DRS_CLIPPLANEENABLE = 152,
        D3DRS_SOFTWAREVERTEXPROCESSING = 153,
        D3DRS_POINTSIZE = 154,
        D3DRS_POINTSIZE_MIN = 155,
        D3DRS_POINTSPRITEENABLE = 156,
        D3DRS_POINTSCALEENABLE = 157,
        D3DRS_POINTSCALE_A = 158,
        D3DRS_POINTSCALE_B = 159,
        D3DRS_POINTSCALE_C = 160,
        D3DRS_MULTISAMPLEANTIALIAS = 161,
        D3DRS_MULTISAMPLEMASK = 162,
        D3DRS_PATCHEDGESTYLE = 163,
        D3DRS_PATCHSEGMENTS = 164,
        D3DRS_DEBUGMONITORTOKEN = 165,
        D3DRS_POINTSIZE_MAX = 166,
        D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
        D3DRS_COLORWRITEENABLE = 168,
        D3DRS_TWEENFACTOR = 170,
        D3DRS_BLENDOP = 171,
        D3DRS_POSITIONORDER = 172,
        D3DRS_NORMALORDER = 173,
    };
    // The highest state here is 173, so a table of this size can be indexed by the state itself,
    // with the gaps left unused.
    constexpr DWORD kRenderStateCount = 256;   // every D3DRS_* value is below this

    enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
    enum D3DFILLMODE : DWORD { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
    enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };

    // These are the factors by which source and destination colours are multiplied before
    // D3DBLENDOP joins them. Ordinary transparency pairs SRCALPHA with INVSRCALPHA: at alpha 0.25
    // the result is 0.25 of the source plus 0.75 of the destination.
    enum D3DBLEND : DWORD
    {
        D3DBLEND_ZERO = 1,
        D3DBLEND_ONE = 2,
        D3DBLEND_SRCCOLOR = 3,
        D3DBLEND_INVSRCCOLOR = 4,
        D3DBLEND_SRCALPHA = 5,
        D3DBLEND_INVSRCALPHA = 6,
        D3DBLEND_DESTALPHA = 7,
        D3DBLEND_INVDESTALPHA = 8,
        D3DBLEND_DESTCOLOR = 9,
        D3DBLEND_INVDESTCOLOR = 10,
        D3DBLEND_SRCALPHASAT = 11,
        D3DBLEND_BOTHSRCALPHA = 12,
        D3DBLEND_BOTHINVSRCALPHA = 13,
    };

    // SUBTRACT takes the destination from the source and REVSUBTRACT the source from the
    // destination, so swapping them changes the picture.
    enum D3DBLENDOP : DWORD
    {
        D3DBLENDOP_ADD = 1,
        D3DBLENDOP_SUBTRACT = 2,
        D3DBLENDOP_REVSUBTRACT = 3,
        D3DBLENDOP_MIN = 4,
        D3DBLENDOP_MAX = 5,
    };

    // The name gives the winding that is thrown away, not the one that is kept.
    enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

    // The new value stands on the left: LESS passes when it is smaller than the stored or
    // reference value. Each number minus one is a bit set of less (1), equal (2) and greater (4):
    // LESSEQUAL is 4, and 3 = 1 + 2.
    enum D3DCMPFUNC : DWORD
    {
        D3DCMP_NEVER = 1,
        D3DCMP_LESS = 2,
        D3DCMP_EQUAL = 3,
        D3DCMP_LESSEQUAL = 4,
        D3DCMP_GREATER = 5,
        D3DCMP_NOTEQUAL = 6,
        D3DCMP_GREATEREQUAL = 7,
        D3DCMP_ALWAYS = 8,
    };

    // Addressing and filtering are set for each stage here, next to the colour operations. Number
    // 12 is unused.
    enum D3DTEXTURESTAGESTATETYPE : DWORD
    {
        D3DTSS_COLOROP = 1,
        D3DTSS_COLORARG1 = 2,
        D3DTSS_COLORARG2 = 3,
        D3DTSS_ALPHAOP = 4,
        D3DTSS_ALPHAARG1 = 5,
        D3DTSS_ALPHAARG2 = 6,
        D3DTSS_BUMPENVMAT00 = 7,
        D3DTSS_BUMPENVMAT01 = 8,
        D3DTSS_BUMPENVMAT10 = 9,
        D3DTSS_BUMPENVMAT11 = 10,
        D3DTSS_TEXCOORDINDEX = 11,
        D3DTSS_ADDRESSU = 13,
        D3DTSS_ADDRESSV = 14,
        D3DTSS_BORDERCOLOR = 15,
        D3DTSS_MAGFILTER = 16,
        D3DTSS_MINFILTER = 17,
        D3DTSS_MIPFILTER = 18,
        D3DTSS_MIPMAPLODBIAS = 19,
        D3DTSS_MAXMIPLEVEL = 20,
        D3DTSS_MAXANISOTROPY = 21,
        D3DTSS_BUMPENVLSCALE = 22,
        D3DTSS_BUMPENVLOFFSET = 23,
        D3DTSS_TEXTURETRANSFORMFLAGS = 24,
        D3DTSS_ADDRESSW = 25,
        D3DTSS_COLORARG0 = 26,
        D3DTSS_ALPHAARG0 = 27,
        D3DTSS_RESULTARG = 28,
    };
    // The highest stage state is 28, so 32 slots a stage cover them all. The eight stages match
    // D3DTS_TEXTURE0 to D3DTS_TEXTURE7.
    constexpr DWORD kTextureStageStateCount = 32;
    constexpr DWORD kTextureStageCount = 8;

    // The first stage whose colour operation is DISABLE ends the chain, so later stages have no
    // effect. ADDSIGNED subtracts 0.5 from the sum, so 0.6 and 0.7 give 0.8; ADDSMOOTH subtracts
    // the product, so 0.5 and 0.5 give 0.75.
    enum D3DTEXTUREOP : DWORD
    {
        D3DTOP_DISABLE = 1,
        D3DTOP_SELECTARG1 = 2,
        D3DTOP_SELECTARG2 = 3,
        D3DTOP_MODULATE = 4,
        D3DTOP_MODULATE2X = 5,
        D3DTOP_MODULATE4X = 6,
        D3DTOP_ADD = 7,
        D3DTOP_ADDSIGNED = 8,
        D3DTOP_ADDSIGNED2X = 9,
        D3DTOP_SUBTRACT = 10,
        D3DTOP_ADDSMOOTH = 11,
    };

    // The low four bits choose one source and the two bits above modify it, so mask before
    // comparing. 0x12 is D3DTA_TEXTURE with D3DTA_COMPLEMENT: the mask leaves 2, and the stage
    // reads one minus the texture value.
    constexpr DWORD D3DTA_SELECTMASK = 0x0000000f;
    constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
    constexpr DWORD D3DTA_CURRENT = 0x00000001;
    constexpr DWORD D3DTA_TEXTURE = 0x00000002;
    constexpr DWORD D3DTA_TFACTOR = 0x00000003;
    constexpr DWORD D3DTA_SPECULAR = 0x00000004;
    constexpr DWORD D3DTA_TEMP = 0x00000005;
    constexpr DWORD D3DTA_COMPLEMENT = 0x00000010;
    constexpr DWORD D3DTA_ALPHAREPLICATE = 0x00000020;

    // A coordinate of 1.25 reads the texture at 0.25 with WRAP, 0.75 with MIRROR and the edge with
    // CLAMP.
    enum D3DTEXTUREADDRESS : DWORD
    {
        D3DTADDRESS_WRAP = 1,
        D3DTADDRESS_MIRROR = 2,
        D3DTADDRESS_CLAMP = 3,
        D3DTADDRESS_BORDER = 4,
        D3DTADDRESS_MIRRORONCE = 5,
    };

    // As the mip filter, NONE turns mipmapping off and only the largest permitted level is read.
    enum D3DTEXTUREFILTERTYPE : DWORD
    {
        D3DTEXF_NONE = 0,
        D3DTEXF_POINT = 1,
        D3DTEXF_LINEAR = 2,
        D3DTEXF_ANISOTROPIC = 3,
    };

    // The counts are plain numbers, while PROJECTED is a flag added to one of them: COUNT3 with
    // PROJECTED is 259, and the first two coordinates are divided by the third.
    enum D3DTEXTURETRANSFORMFLAGS : DWORD
    {
        D3DTTFF_DISABLE = 0,
        D3DTTFF_COUNT1 = 1,
        D3DTTFF_COUNT2 = 2,
        D3DTTFF_COUNT3 = 3,
        D3DTTFF_COUNT4 = 4,
        D3DTTFF_PROJECTED = 256,
    };

    // Four triangles take 12 vertices as a list but 6 as a strip or fan, because each triangle
    // after the first reuses two earlier vertices.
    enum D3DPRIMITIVETYPE : DWORD
    {
        D3DPT_POINTLIST = 1,
        D3DPT_LINELIST = 2,
        D3DPT_LINESTRIP = 3,
        D3DPT_TRIANGLELIST = 4,
        D3DPT_TRIANGLESTRIP = 5,
        D3DPT_TRIANGLEFAN = 6,
    };

    // Flexible vertex format bits.
    constexpr DWORD D3DFVF_XYZ = 0x002;
    // Marks positions already in screen space, which skip the transforms; it replaces D3DFVF_XYZ
    // and is not combined with it.
    constexpr DWORD D3DFVF_XYZRHW = 0x004;
    constexpr DWORD D3DFVF_NORMAL = 0x010;
    constexpr DWORD D3DFVF_PSIZE = 0x020;
    constexpr DWORD D3DFVF_DIFFUSE = 0x040;
    constexpr DWORD D3DFVF_SPECULAR = 0x080;
    // Bits 8 to 11 hold a number of coordinate sets, not separate flags: TEX1 | TEX2 reads as
    // three sets. XYZ | DIFFUSE | TEX1 is 0x142, and (0x142 & 0xf00) >> 8 gives 1.
    constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xf00;
    constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
    constexpr DWORD D3DFVF_TEX0 = 0x000;
    constexpr DWORD D3DFVF_TEX1 = 0x100;
    constexpr DWORD D3DFVF_TEX2 = 0x200;

    constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
    constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
    constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
    constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
    constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
    constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
    constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;

    constexpr DWORD D3DLOCK_READONLY = 0x00000010;
    constexpr DWORD D3DLOCK_NOSYSLOCK = 0x00000800;
    constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;
    // DISCARD gives up the old contents, whereas NOOVERWRITE promises to leave data already in use
    // alone. Buffer8::Lock ignores its flags, so there both keep the old bytes.
    constexpr DWORD D3DLOCK_DISCARD = 0x00002000;

    constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
    constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
    constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

    constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x00000002;
    constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
    constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
    // Each kind has its own bit, so AdapterConfig::vertexProcessing can hold the accepted set: all
    // three together make 0xE0.
    constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
    constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
    constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

    constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
    constexpr UINT D3DPRESENT_RATE_DEFAULT = 0x00000000;
    constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
    constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
    constexpr UINT D3DPRESENT_INTERVAL_TWO = 0x00000002;
    // The value needs bit 31, hence the unsigned type.
    constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

    // Texture capabilities (D3DCAPS8::TextureCaps).
    constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
    constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
    constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
    constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
    constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;

    // By Windows convention right and bottom lie just outside, so the width is right - left with
    // nothing added.
    struct RECT
    {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    // Unlike the other records it has no initialisers: a plain local variable holds undefined
    // values until filled. With Direct3D's row vectors, a translation sits in m[3][0] to m[3][2].
    struct D3DMATRIX
    {
        float m[4][4];   // row-major: m[row][column], _11 is m[0][0]
    };

    struct D3DVIEWPORT8
    {
        DWORD X = 0;
        DWORD Y = 0;
        DWORD Width = 0;
        DWORD Height = 0;
        float MinZ = 0.0f;
        float MaxZ = 1.0f;
    };

    // setDesktopSize fills this by position in brace lists, so reordering the fields would mix up
    // its values.
    struct D3DDISPLAYMODE
    {
        UINT Width = 0;
        UINT Height = 0;
        UINT RefreshRate = 0;
        D3DFORMAT Format = D3DFMT_UNKNOWN;
    };

    // The 64-bit driver version as its two 32-bit halves (LARGE_INTEGER's
    // HighPart and LowPart).
    struct D3DDriverVersion
    {
        // The low half comes first, as in LARGE_INTEGER on a little-endian machine. Each half
        // packs two 16-bit numbers, with the leading one in its upper bits.
        std::uint32_t LowPart = 0;
        std::int32_t HighPart = 0;
    };

    struct D3DADAPTER_IDENTIFIER8
    {
        // Fixed arrays including the closing zero, so at most 511 characters fit.
        char Driver[512] = {};
        char Description[512] = {};
        D3DDriverVersion DriverVersion;
        DWORD VendorId = 0;
        DWORD DeviceId = 0;
        DWORD SubSysId = 0;
        DWORD Revision = 0;
        DWORD WHQLLevel = 0;
    };

    // The capability fields this stand-in reports; the rest of the API's
    // record is left out because nothing here reads it.
    struct D3DCAPS8
    {
        D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
        UINT AdapterOrdinal = 0;
        DWORD Caps = 0;
        DWORD TextureCaps = 0;
        DWORD MaxTextureWidth = 0;
        DWORD MaxTextureHeight = 0;
    };

    // An untouched record fails isValidPresentation, since its size is 0 and its format unknown.
    // Windowed starts at 0, so a caller who leaves it gets the full-screen check against the mode
    // list.
    struct D3DPRESENT_PARAMETERS
    {
        UINT BackBufferWidth = 0;
        UINT BackBufferHeight = 0;
        D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
        UINT BackBufferCount = 0;
        D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
        D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT(0);
        void* hDeviceWindow = nullptr;   // the window handle, opaque here
        BOOL Windowed = 0;
        BOOL EnableAutoDepthStencil = 0;
        D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
        DWORD Flags = 0;
        UINT FullScreen_RefreshRateInHz = 0;
        UINT FullScreen_PresentationInterval = 0;
    };

    struct D3DSURFACE_DESC
    {
        D3DFORMAT Format = D3DFMT_UNKNOWN;
        D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
        DWORD Usage = 0;
        D3DPOOL Pool = D3DPOOL_DEFAULT;
        UINT Size = 0;
        D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
        UINT Width = 0;
        UINT Height = 0;
    };

    // Step between rows by Pitch, since a row may be padded beyond its pixels: row y starts y x
    // Pitch bytes after pBits, which needs a byte pointer first.
    struct D3DLOCKED_RECT
    {
        std::int32_t Pitch = 0;   // bytes from one row to the next
        void* pBits = nullptr;
    };

    struct D3DVERTEXBUFFER_DESC
    {
        D3DFORMAT Format = D3DFMT_VERTEXDATA;
        D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
        DWORD Usage = 0;
        D3DPOOL Pool = D3DPOOL_DEFAULT;
        UINT Size = 0;
        DWORD FVF = 0;
    };

    // Format sets how Size is read: 1200 bytes hold 600 indices as INDEX16 but 300 as INDEX32, so
    // a 32-bit buffer must replace the default.
    struct D3DINDEXBUFFER_DESC
    {
        D3DFORMAT Format = D3DFMT_INDEX16;
        D3DRESOURCETYPE Type = D3DRTYPE_INDEXBUFFER;
        DWORD Usage = 0;
        D3DPOOL Pool = D3DPOOL_DEFAULT;
        UINT Size = 0;
    };
}

// The device probe against a Direct3D object of the tests' own, which
// answers as a machine of each kind would: which device type is used, the
// vertex processing, the first formats that go together, multisampling.

#include "render/D3DRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{

// Stands in for the system's Direct3D object, with public members that a test sets before probing
// and counters it reads afterwards. It can answer questions about a machine but creates no device,
// so the probe has to work from queries alone.
class FakeDirect3D : public IDirect3D8
{
public:
    // Device types whose caps are not available.
    std::set<int> missingTypes;
    DWORD devCaps = 0;
    // The defaults accept every format, so a test overrides only the answer it is about.
    std::function<bool(DWORD usage, D3DFORMAT)> formatOk = [](DWORD, D3DFORMAT) { return true; };
    std::function<bool(D3DFORMAT)> windowOk = [](D3DFORMAT) { return true; };
    bool multisampleOk = true;
    int capsCalls = 0;
    D3DDEVTYPE lastCapsType = static_cast<D3DDEVTYPE>(0);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    // Reaching zero deletes nothing, because the object is a member of the fixture and goes away
    // with it.
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }
    HRESULT STDMETHODCALLTYPE RegisterSoftwareDevice(void*) override { return E_NOTIMPL; }
    UINT STDMETHODCALLTYPE GetAdapterCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER8*) override
    {
        return E_NOTIMPL;
    }
    UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT) override { return 0; }
    HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT, UINT, D3DDISPLAYMODE*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode) override
    {
        *mode = D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    // Only the back buffer format decides the answer; adapter, device type and display format are
    // ignored.
    HRESULT STDMETHODCALLTYPE CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT backBuffer,
                                              WINBOOL) override
    {
        return windowOk(backBuffer) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // The usage is passed on with the format, so a test can refuse render targets and depth
    // formats separately.
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                                                D3DRESOURCETYPE, D3DFORMAT format) override
    {
        return formatOk(usage, format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT STDMETHODCALLTYPE CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, WINBOOL,
                                                         D3DMULTISAMPLE_TYPE) override
    {
        return multisampleOk ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Every pairing is accepted, so which depth format wins depends on formatOk alone.
    HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                                     D3DFORMAT) override
    {
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT, D3DDEVTYPE type, D3DCAPS8* caps) override
    {
        // Counted and recorded before the availability check, so refused requests show up in
        // capsCalls and lastCapsType as well.
        ++capsCalls;
        lastCapsType = type;
        if (missingTypes.count(type))
            return D3DERR_NOTAVAILABLE;
        *caps = D3DCAPS8{};
        // Everything but DevCaps is zero, so the probe sees no other capability.
        caps->DevCaps = devCaps;
        return D3D_OK;
    }
    HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT) override { return nullptr; }
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                                           IDirect3DDevice8**) override
    {
        return D3DERR_NOTAVAILABLE;
    }

private:
    // Starts at one, as a COM object does for its creator.
    ULONG m_references = 1;
};

// Swaps the fake into the shared runtime for the length of one test. The probe writes to results
// that are shared as well, so both the object and the results have to be put back afterwards.
class D3DProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The object may be exchanged only while the runtime has no users.
        ASSERT_EQ(D3DRuntime().users, 0);
        m_real = std::move(D3DRuntime().direct3D);
        D3DRuntime().direct3D = kst::ComRef<IDirect3D8>::Copy(&fake);
    }
    void TearDown() override
    {
        // Assigning the real object drops the runtime's reference to the fake while the fake still
        // exists. Without this the runtime would point at a destroyed member once the fixture is
        // gone.
        D3DRuntime().direct3D = std::move(m_real);
        // The real object's own answers again.
        if (D3DRuntime().direct3D)
            (void)ProbeD3DDevice();
    }

    // Built anew for each test, so its counters start at zero and no refusal carries over.
    FakeDirect3D fake;

private:
    kst::ComRef<IDirect3D8> m_real;
};

} // namespace

TEST_F(D3DProbeTest, ReferenceDeviceServesWhereTheHardwareOneIsNotAvailable)
{
    fake.missingTypes = {D3DDEVTYPE_HAL};
    ASSERT_TRUE(ProbeD3DDevice());
    EXPECT_EQ(D3DProbeResults().deviceType, D3DDEVTYPE_REF);
    // Hardware, reference, then the chosen type once more.
    EXPECT_EQ(fake.capsCalls, 3);
}

TEST_F(D3DProbeTest, SoftwareDeviceIsTheLastResortAndNoCapsAtAllAnswerFalse)
{
    fake.missingTypes = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    ASSERT_TRUE(ProbeD3DDevice());
    EXPECT_EQ(D3DProbeResults().deviceType, D3DDEVTYPE_SW);
    fake.missingTypes = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF, D3DDEVTYPE_SW};
    EXPECT_FALSE(ProbeD3DDevice());
    // With all three types refused, the software type is the last one asked for, so the search
    // went through to its end.
    EXPECT_EQ(fake.lastCapsType, D3DDEVTYPE_SW);
}

TEST_F(D3DProbeTest, HardwareTransformAndLightChoosesHardwareVertexProcessing)
{
    fake.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    ASSERT_TRUE(ProbeD3DDevice());
    // Both expected values share the bit 0x02. They differ in 0x40 with hardware transform and
    // light and 0x20 without it.
    EXPECT_EQ(D3DProbeResults().behaviourFlags, 0x42u);
    // Probing again in the same test also shows that the earlier flags are replaced and not added
    // to, which would give 0x62.
    fake.devCaps = 0;
    ASSERT_TRUE(ProbeD3DDevice());
    EXPECT_EQ(D3DProbeResults().behaviourFlags, 0x22u);
}

TEST_F(D3DProbeTest, FormatsAreTheFirstThatGoTogetherInTheTablesOrder)
{
    // Refuses the first choices so that the probe must move on. Render targets lose A8R8G8B8 and
    // fall to X8R8G8B8; any other usage loses D24S8 and D24X4S4, which leaves D32 as the depth
    // format.
    fake.formatOk = [](DWORD usage, D3DFORMAT format)
    {
        if (usage == D3DUSAGE_RENDERTARGET)
            return format != D3DFMT_A8R8G8B8;
        return format != D3DFMT_D24S8 && format != D3DFMT_D24X4S4;
    };
    // The window accepts a single format, different from the render target's, so the test can tell
    // that the two are chosen separately.
    fake.windowOk = [](D3DFORMAT format) { return format == D3DFMT_R5G6B5; };
    ASSERT_TRUE(ProbeD3DDevice());
    const XD3DProbeResults& probe = D3DProbeResults();
    EXPECT_EQ(probe.renderTargetFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(probe.depthFormat, D3DFMT_D32);
    EXPECT_EQ(probe.windowBackBufferFormat, D3DFMT_R5G6B5);
    // The default present parameters must repeat the chosen window and depth formats, not merely
    // have the probe fields set.
    EXPECT_EQ(probe.defaultPresentParameters.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(probe.defaultPresentParameters.AutoDepthStencilFormat, D3DFMT_D32);
    EXPECT_EQ(probe.defaultPresentParameters.Windowed, TRUE);
    EXPECT_EQ(probe.defaultPresentParameters.hDeviceWindow, nullptr);
}

TEST_F(D3DProbeTest, NoFormatsLeaveThemZeroAndTheProbeStillAnswersTrue)
{
    fake.formatOk = [](DWORD, D3DFORMAT) { return false; };
    ASSERT_TRUE(ProbeD3DDevice());
    // D3DFMT_UNKNOWN is zero. As the results are shared, this also shows that formats from an
    // earlier probe do not linger.
    EXPECT_EQ(D3DProbeResults().renderTargetFormat, D3DFMT_UNKNOWN);
    EXPECT_EQ(D3DProbeResults().depthFormat, D3DFMT_UNKNOWN);
}

TEST_F(D3DProbeTest, UnsupportedMultisamplingSwitchesBothCountsOff)
{
    // The settings' defaults: four samples on and off screen.
    fake.multisampleOk = true;
    ASSERT_TRUE(ProbeD3DDevice());
    EXPECT_EQ(D3DProbeResults().onscreenMultisample, D3DMULTISAMPLE_4_SAMPLES);
    EXPECT_EQ(D3DProbeResults().offscreenMultisample, D3DMULTISAMPLE_4_SAMPLES);
    // The second probe must clear the four samples that the first one just stored, on screen and
    // off screen alike.
    fake.multisampleOk = false;
    ASSERT_TRUE(ProbeD3DDevice());
    EXPECT_EQ(D3DProbeResults().onscreenMultisample, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(D3DProbeResults().offscreenMultisample, D3DMULTISAMPLE_NONE);
}

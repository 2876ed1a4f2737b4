#include "qtngdata/qOldDb/legacy/QEnv.h"
#include "qtngdata/qOldDb/legacy/DeveloperSwitch.h"
#include "qtngdata/qOldDb/legacy/InstallFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// The variables are read through the C run-time, which keeps its own copy of
// the environment: _putenv_s changes both that copy and the process's.
void SetVariable(const char* name, const std::string& value)
{
    ASSERT_EQ(::_putenv_s(name, value.c_str()), 0) << name;
}

void UnsetVariable(const char* name)
{
    ASSERT_EQ(::_putenv_s(name, ""), 0) << name;
}

TEST(QtngEnvVar, ReadsTheVariableOnceAndFallsBackToTheDefault)
{
    SetVariable("KST_TEST_LOCALE", "fr");
    QtngEnvVarT<4> variable("KST_TEST_LOCALE", "us");
    EXPECT_FALSE(variable.IsEvaluated());
    EXPECT_STREQ(variable.GetValue(), "fr");
    EXPECT_TRUE(variable.IsEvaluated());
    SetVariable("KST_TEST_LOCALE", "de");
    EXPECT_STREQ(variable.GetValue(), "fr");

    UnsetVariable("KST_TEST_LOCALE");
    QtngEnvVarT<4> unset("KST_TEST_LOCALE", "us");
    EXPECT_STREQ(unset.GetValue(), "us");
    QtngEnvVarT<4> noDefault("KST_TEST_LOCALE");
    EXPECT_STREQ(noDefault.GetValue(), "");
}

TEST(QtngEnvVar, AGivenValueIsKeptAndTheEnvironmentNeverAsked)
{
    SetVariable("KST_TEST_LOCALE", "fr");
    QtngEnvVarT<4> variable("KST_TEST_LOCALE", "us", "it");
    EXPECT_TRUE(variable.IsEvaluated());
    EXPECT_STREQ(variable.GetValue(), "it");
    UnsetVariable("KST_TEST_LOCALE");
}

TEST(QtngEnvVar, OverlongValuesAreCutToTheVariablesSize)
{
    SetVariable("KST_TEST_LOCALE", "english");
    QtngEnvVarT<4> locale("KST_TEST_LOCALE");
    EXPECT_STREQ(locale.GetValue(), "eng");

    const std::string base = "C:\\" + std::string(400, 'b');
    SetVariable("KST_TEST_EXPORT", base);
    QtngEnvVarT<255> exportFolder("KST_TEST_EXPORT");
    EXPECT_EQ(std::string(exportFolder.GetValue()), base.substr(0, 254));

    // Defaults and given values are cut the same way.
    QtngEnvVarT<4> longDefault("KST_TEST_UNSET_VARIABLE", "default");
    EXPECT_STREQ(longDefault.GetValue(), "def");
    QtngEnvVarT<4> longValue("KST_TEST_UNSET_VARIABLE", nullptr, "value");
    EXPECT_STREQ(longValue.GetValue(), "val");
    UnsetVariable("KST_TEST_LOCALE");
    UnsetVariable("KST_TEST_EXPORT");
}

struct RuntimeCase
{
    const char* base;
    const char* locale;
    const char* appType;
    const char* expected;
};

class RuntimeDir : public testing::TestWithParam<RuntimeCase>
{
};

TEST_P(RuntimeDir, FormsTheRuntimeFolderFromBaseLocaleAndAppType)
{
    const RuntimeCase& c = GetParam();
    QtngEnvVarT<255> base("unused", nullptr, c.base);
    QtngEnvVarT<4> locale("unused", nullptr, c.locale);
    QtngEnvVarT<4> appType("unused", nullptr, c.appType);
    QRuntimeDirVar runtime(base, locale, appType);
    EXPECT_STREQ(runtime.GetValue(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeDir,
    testing::Values(RuntimeCase{"C:\\Data", "us", "vw", "C:\\Data\\runtime_us_vw\\"},
                    RuntimeCase{"C:\\Data", "us", "", "C:\\Data\\runtime_us\\"},
                    RuntimeCase{"D:\\Family", "en", "", "D:\\Family\\runtime_en\\"},
                    RuntimeCase{"", "", "", "\\runtime_\\"},
                    RuntimeCase{"", "", "vw", "\\runtime__vw\\"}));

TEST(RuntimeDir, AFullLengthBaseIsCutToTheFoldersSize)
{
    const std::string longBase = "C:\\" + std::string(251, 'b');
    QtngEnvVarT<255> base("unused", nullptr, longBase.c_str());
    QtngEnvVarT<4> locale("unused", nullptr, "us");
    QtngEnvVarT<4> appType("unused", nullptr, "vw");
    QRuntimeDirVar runtime(base, locale, appType);
    const std::string value = runtime.GetValue();
    EXPECT_EQ(value, (longBase + "\\runtime_us_vw\\").substr(0, 254));
}

TEST(RuntimeDir, ReadsItsVariablesFromTheEnvironmentOnce)
{
    SetVariable("KST_TEST_EXPORT", "D:\\Family");
    SetVariable("KST_TEST_LOCALE", "en");
    UnsetVariable("KST_TEST_APPTYPE");
    QtngEnvVarT<255> base("KST_TEST_EXPORT");
    QtngEnvVarT<4> locale("KST_TEST_LOCALE");
    QtngEnvVarT<4> appType("KST_TEST_APPTYPE");
    QRuntimeDirVar runtime(base, locale, appType);
    EXPECT_FALSE(locale.IsEvaluated());
    EXPECT_STREQ(runtime.GetValue(), "D:\\Family\\runtime_en\\");
    EXPECT_TRUE(base.IsEvaluated() && locale.IsEvaluated() && appType.IsEvaluated());
    SetVariable("KST_TEST_LOCALE", "fr");
    EXPECT_STREQ(runtime.GetValue(), "D:\\Family\\runtime_en\\");
    UnsetVariable("KST_TEST_EXPORT");
    UnsetVariable("KST_TEST_LOCALE");
}

// The process's own variables are evaluated once per run, so this is the
// one test that reaches them through the environment.
TEST(QEnv, TheProcessRuntimeFolderIsFormedOnFirstUseAndNeverRefreshed)
{
    if (GetRuntimeDirVar().IsEvaluated())
        GTEST_SKIP() << "the runtime folder was evaluated before this test";
    SetVariable("QTNGEXPORT", "D:\\Family");
    SetVariable("QTNGLOCALE", "en");
    UnsetVariable("QTNGAPPTYPE");

    EXPECT_STREQ(GetRuntimeDirText(), "D:\\Family\\runtime_en\\");
    EXPECT_STREQ(GetQtngExport(), "D:\\Family");
    EXPECT_STREQ(GetQtngLocale(), "en");
    EXPECT_STREQ(GetQtngAppType(), "");
    EXPECT_STREQ(GetRuntimeFolder().GetFullPath(), "D:/Family/runtime_en/");
    EXPECT_STREQ(GetTextureFolder().GetFullPath(), "D:/Family/runtime_en/data/texture/");

    SetVariable("QTNGLOCALE", "fr");
    SetVariable("QTNGAPPTYPE", "vw");
    EXPECT_STREQ(GetRuntimeDirText(), "D:\\Family\\runtime_en\\");
    EXPECT_STREQ(GetQtngLocale(), "en");
    EXPECT_STREQ(GetQtngAppType(), "");
    EXPECT_STREQ(GetRuntimeFolder().GetFullPath(), "D:/Family/runtime_en/");
    UnsetVariable("QTNGEXPORT");
    UnsetVariable("QTNGLOCALE");
    UnsetVariable("QTNGAPPTYPE");
}

TEST(QEnv, DeveloperSwitchCountsOnlyWhetherTheVariableExists)
{
    UnsetVariable("QTNG_BACKDOOR");
    EXPECT_TRUE(IsDeveloperSwitchAbsent());
    SetVariable("QTNG_BACKDOOR", "0");
    EXPECT_FALSE(IsDeveloperSwitchAbsent());
    UnsetVariable("QTNG_BACKDOOR");
    EXPECT_TRUE(IsDeveloperSwitchAbsent());
}

TEST(QEnv, TheDeveloperSwitchEvaluatesTheRuntimeFolderOnlyWhenSet)
{
    QtngEnvVarT<255> base("unused", nullptr, "D:\\Family");
    QtngEnvVarT<4> locale("unused", nullptr, "en");
    QtngEnvVarT<4> appType("unused", nullptr, "");

    QRuntimeDirVar untouched(base, locale, appType);
    const QDeveloperSwitch absent(true, untouched);
    EXPECT_FALSE(absent.IsPresent());
    EXPECT_FALSE(untouched.IsEvaluated());
    EXPECT_STREQ(absent.GetBomDiffPath(), "");

    QRuntimeDirVar evaluated(base, locale, appType);
    const QDeveloperSwitch present(false, evaluated);
    EXPECT_TRUE(present.IsPresent());
    EXPECT_TRUE(evaluated.IsEvaluated());
    EXPECT_STREQ(present.GetBomDiffPath(), "D:/Family/runtime_en/BomDiff.txt");
}

TEST(QEnv, ModuleFileNamesBecomeTheirFolderWithForwardSlashes)
{
    struct Case
    {
        const char* fileName;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Programs\\Viewer\\viewer.exe", "C:/Programs/Viewer"},
        {"C:\\viewer.exe", "C:"},
        {"viewer.exe", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        char text[255] = {};
        std::strcpy(text, c.fileName);
        ModuleFileNameToFolder(text);
        EXPECT_STREQ(text, c.folder) << c.fileName;
    }
}

TEST(QEnv, TheProgramFolderHoldsTheRunningProgram)
{
    const std::string appPath = GetAppPath();
    ASSERT_FALSE(appPath.empty());
    EXPECT_EQ(appPath.find('\\'), std::string::npos);
    EXPECT_NE(appPath.back(), '/');
    EXPECT_STREQ(GetProgramFolder().GetFullPath(), (appPath + "/").c_str());
    EXPECT_TRUE(CFilePath(GetProgramFolder(), CString("qtngdata_tests.exe")).Exists());
}

} // namespace

// Command routing through the command tables of a document class and its
// bases, update handlers through CCmdUI, the document's open and save
// through Serialize on real files, its views, and the question about
// unsaved changes.
#include "framework/Document.h"
#include "framework/Archive.h"
#include "framework/CmdTarget.h"
#include "framework/CmdUI.h"
#include "framework/CommandIds.h"
#include "framework/Exception.h"
#include "framework/File.h"
#include "framework/RecentFileList.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "tests/framework/FileDialogTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Between them the ids meet different mixes of entries in CTestDoc's table: 100 has a command and
// an update handler, 200 to 209 a command range only, 300 an update handler that passes on, 301 a
// command and an update handler that decides nothing, 400 no entry, and 500 only a control
// notification.
constexpr UINT kIdRun = 100;
constexpr UINT kIdFirstTab = 200;
constexpr UINT kIdLastTab = 209;
constexpr UINT kIdPassOn = 300;
constexpr UINT kIdUndecided = 301;
constexpr UINT kIdUnhandled = 400;
constexpr UINT kIdEdit = 500;

// An item that remembers what the update handlers did to it.
class CRecordingCmdUI : public CCmdUI
{
public:
    explicit CRecordingCmdUI(UINT nID) { m_nID = nID; }

    void Enable(BOOL bOn) override
    {
        // The base gets this call too, whereas SetCheck and SetText replace the base's version and
        // only record.
        CCmdUI::Enable(bOn);
        m_enables.push_back(bOn);
    }
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    void SetText(LPCTSTR lpszText) override { m_text = lpszText; }

    // One entry for each Enable call, in order. Empty means that nobody decided the item; a second
    // entry would show that DoUpdate overrode what a handler had set.
    std::vector<BOOL> m_enables;
    // Stays -1 until a handler calls SetCheck, so an untouched item differs from an unchecked one,
    // which is 0.
    int m_nCheck = -1;
    CString m_text;
};

// Which exception a load or save reported.
struct Report
{
    std::string className;
    // Either a CFileException or a CArchiveException cause, so it has a meaning only together with
    // className; -1 for any other class.
    int cause;
    BOOL bSaving;
};

// A document of one text and one number, with commands of its own.
class CTestDoc : public CDocument
{
public:
    ~CTestDoc() override
    {
        // The flag lives outside the document so that a test can read it after the delete. It has
        // to outlive the document.
        if (m_pDestroyed != nullptr)
            *m_pDestroyed = true;
    }

    void Serialize(CArchive& ar) override
    {
        // Counted because some opens and saves succeed or end without getting here, which the
        // contents alone would not show.
        ++m_nSerializes;
        // Sampled during the call, since the archive is only at hand while Serialize runs.
        m_bArchiveKnewDocument = ar.m_pDocument == this;
        // Both directions must list the fields in the same order, text before number: reading
        // simply takes the next value from the file.
        if (ar.IsStoring())
            ar << m_text << m_number;
        else
            ar >> m_text >> m_number;
    }
    void DeleteContents() override
    {
        // The count tells when contents were dropped: 0 if an open failed before touching them, 1
        // for a normal open, 2 if reading failed halfway.
        ++m_nDeletes;
        m_text.Empty();
        m_number = 0;
    }
    // Recorded instead of shown: a message box would wait for a click.
    void ReportSaveLoadException(LPCTSTR, CException* e, BOOL bSaving, UINT) override
    {
        // The two classes number their causes separately, so the class is checked before the cast
        // picks which m_cause to read. -1 is left for an exception of neither class.
        int cause = -1;
        if (e->IsKindOf(RUNTIME_CLASS(CFileException)))
            cause = static_cast<CFileException*>(e)->m_cause;
        else if (e->IsKindOf(RUNTIME_CLASS(CArchiveException)))
            cause = static_cast<CArchiveException*>(e)->m_cause;
        // Only values are copied out; the exception is neither kept nor deleted here.
        m_reports.push_back({e->GetRuntimeClass()->m_lpszClassName, cause, bSaving});
    }

    CString m_text;
    int m_number = 0;
    int m_nSerializes = 0;
    bool m_bArchiveKnewDocument = false;
    int m_nDeletes = 0;
    std::vector<Report> m_reports;
    // Ids in the order their handlers ran. Lookups and update handlers add nothing, so an empty
    // list proves that no command was carried out.
    std::vector<UINT> m_ran;
    BOOL m_bCanRun = TRUE;
    bool* m_pDestroyed = nullptr;

protected:
    // A lookup starts with the entries below and goes on to CDocument's map. Save As has an entry
    // here and so hides the base's; ID_FILE_SAVE has none and is found in the base.
    const CCommandMap* GetCommandMap() const override
    {
        static constexpr CCmdEntry entries[] = {
            CCmdEntry::Command<&CTestDoc::OnRun>(kIdRun),
            CCmdEntry::CommandRange<&CTestDoc::OnTab>(kIdFirstTab, kIdLastTab),
            CCmdEntry::Command<&CTestDoc::OnRun>(kIdUndecided),
            CCmdEntry::Command<&CTestDoc::OnOwnSaveAs>(ID_FILE_SAVE_AS),
            CCmdEntry::Control<&CTestDoc::OnEditChange>(EN_CHANGE, kIdEdit),
            CCmdEntry::UpdateUI<&CTestDoc::OnUpdateRun>(kIdRun),
            CCmdEntry::UpdateUIRange<&CTestDoc::OnUpdatePassOn>(kIdPassOn, kIdPassOn),
            CCmdEntry::UpdateUI<&CTestDoc::OnUpdateUndecided>(kIdUndecided),
        };
        // Built on the first call and static, because its address is returned and used afterwards.
        static const CCommandMap map{CDocument::GetCommandMap(), entries};
        return &map;
    }

private:
    // Bound to kIdRun and kIdUndecided alike, but logs kIdRun for both.
    void OnRun() { m_ran.push_back(kIdRun); }
    // One handler serves the whole range, so it needs the id to tell which command came.
    void OnTab(UINT nID) { m_ran.push_back(nID); }
    void OnOwnSaveAs() { m_ran.push_back(ID_FILE_SAVE_AS); }
    void OnEditChange() { m_ran.push_back(kIdEdit); }
    // Touches enable state, check mark and text, so that one DoUpdate shows all three reaching the
    // item. The table takes update handlers with a pointer, as here, or with a reference, as in
    // OnUpdatePassOn.
    void OnUpdateRun(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(m_bCanRun);
        pCmdUI->SetCheck(1);
        pCmdUI->SetText("Run now");
    }
    // Makes OnCmdMsg answer FALSE although a handler was found and ran, so routing would go on to
    // the next target.
    void OnUpdatePassOn(CCmdUI& cmdUI) { cmdUI.ContinueRouting(); }
    // Counts as handled but leaves the item undecided, so DoUpdate still has to ask whether the
    // command itself has a handler.
    void OnUpdateUndecided(CCmdUI*) {}
};

TEST(CommandTableTest, CommandsReachTheHandlerOfTheMostDerivedClass)
{
    CTestDoc doc;
    EXPECT_TRUE(doc.OnCmdMsg(kIdRun, CN_COMMAND, nullptr, nullptr));
    // The range includes both ends: 205 and 209 are found, 210 is not.
    EXPECT_TRUE(doc.OnCmdMsg(kIdFirstTab + 5, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(doc.OnCmdMsg(kIdLastTab, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(doc.OnCmdMsg(kIdLastTab + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(doc.OnCmdMsg(kIdUnhandled, CN_COMMAND, nullptr, nullptr));
    // The document's own Save As is shadowed by the derived class's entry.
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr));
    // A control notification is found by its code as well as its id.
    EXPECT_FALSE(doc.OnCmdMsg(kIdEdit, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(doc.OnCmdMsg(kIdEdit, EN_KILLFOCUS, nullptr, nullptr));
    EXPECT_TRUE(doc.OnCmdMsg(kIdEdit, EN_CHANGE, nullptr, nullptr));
    // The four refused messages left no trace, and the range handler logged the ids it was given,
    // 205 and 209.
    EXPECT_EQ(doc.m_ran,
              (std::vector<UINT>{kIdRun, kIdFirstTab + 5, kIdLastTab, ID_FILE_SAVE_AS, kIdEdit}));
}

TEST(CommandTableTest, HandlerQueryRunsNothing)
{
    CTestDoc doc;
    // Passing a handler info turns OnCmdMsg into a question: it fills in the target and the entry
    // instead of calling the handler.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(doc.OnCmdMsg(kIdRun, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &doc);
    ASSERT_NE(info.pEntry, nullptr);
    EXPECT_TRUE(info.pEntry->Matches(CN_COMMAND, kIdRun));

    // The base class's entries are reached through the chain.
    AFX_CMDHANDLERINFO saveInfo;
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, &saveInfo));
    // The target is the document object itself, even though the entry comes from CDocument's
    // table.
    EXPECT_EQ(saveInfo.pTarget, &doc);

    AFX_CMDHANDLERINFO none;
    EXPECT_FALSE(doc.OnCmdMsg(kIdUnhandled, CN_COMMAND, nullptr, &none));
    // On a failed lookup the info keeps its null target, so a caller can test either that or the
    // result.
    EXPECT_EQ(none.pTarget, nullptr);
    EXPECT_TRUE(doc.m_ran.empty());
}

TEST(CommandTableTest, UpdateHandlersSetTheItem)
{
    CTestDoc doc;
    // The command does have a handler, so a lookup after the update handler would enable the item
    // again. FALSE makes such an override visible.
    doc.m_bCanRun = FALSE;
    CRecordingCmdUI run(kIdRun);
    EXPECT_TRUE(run.DoUpdate(&doc, TRUE));
    // The handler decided, so no handler lookup enables the item after it.
    EXPECT_EQ(run.m_enables, std::vector<BOOL>{FALSE});
    EXPECT_EQ(run.m_nCheck, 1);
    EXPECT_EQ(run.m_text, "Run now");
    EXPECT_TRUE(doc.m_ran.empty());

    CRecordingCmdUI passOn(kIdPassOn);
    // The FALSE comes from ContinueRouting, not from a missing entry; the flag checked next tells
    // the two apart.
    EXPECT_FALSE(doc.OnCmdMsg(kIdPassOn, CN_UPDATE_COMMAND_UI, &passOn, nullptr));
    EXPECT_TRUE(passOn.m_bContinueRouting);
}

TEST(CommandTableTest, ItemsNoHandlerDecidedFollowTheCommandHandler)
{
    CTestDoc doc;
    const struct
    {
        UINT nID;
        // The rule under test: when no update handler decided, enable the item if its command has
        // a handler and disable it if not.
        BOOL bDisableIfNoHandler;
        // What DoUpdate returns: whether an update handler took the item, not whether the item
        // ended up enabled.
        BOOL bHandled;
        std::vector<BOOL> enables;
    } cases[] = {
        {kIdUndecided, TRUE, TRUE, {TRUE}},     // an update handler that decides nothing
        {kIdUndecided, FALSE, TRUE, {}},        // left alone without the rule
        {kIdFirstTab + 1, TRUE, FALSE, {TRUE}}, // a command handler only
        {kIdUnhandled, TRUE, FALSE, {FALSE}},   // nobody runs it
        {kIdUnhandled, FALSE, FALSE, {}},       {0, TRUE, FALSE, {}}, // a separator
    };
    // For example, 201 has no update entry, so DoUpdate returns FALSE, but the range 200 to 209
    // covers it and the rule enables it once. Id 0 is never enabled or disabled, even with the
    // rule on.
    for (const auto& c : cases)
    {
        CRecordingCmdUI item(c.nID);
        EXPECT_EQ(item.DoUpdate(&doc, c.bDisableIfNoHandler), c.bHandled) << c.nID;
        EXPECT_EQ(item.m_enables, c.enables) << c.nID << " " << c.bDisableIfNoHandler;
    }
    // Asking whether a command has a handler must not run it.
    EXPECT_TRUE(doc.m_ran.empty());
}

// A fresh file name in the temporary folder, removed with the fixture.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[MAX_PATH] = {};
        ASSERT_GT(::GetTempPathA(MAX_PATH, folder), 0u);
        char name[MAX_PATH] = {};
        // With 0 as the number, Windows picks a unique name and creates an empty file to reserve
        // it. That file is deleted again below, so each test starts with a path where nothing
        // exists.
        ASSERT_NE(::GetTempFileNameA(folder, "kdc", 0, name), 0u);
        m_path = name;
        ::DeleteFileA(m_path.c_str());
    }
    // A read-only file cannot be deleted, so the attribute is cleared first. Tests that never
    // wrote the file make both calls fail, which is not checked.
    void TearDown() override
    {
        ::SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(m_path.c_str());
    }

    void WriteFileBytes(const std::string& bytes)
    {
        // modeCreate truncates what is there, so an empty string gives a file of zero length.
        CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
    }
    bool FileExists() const
    {
        return ::GetFileAttributesA(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Saves a document of that text and number at the fixture's path.
    void SaveDocument(const char* text, int number)
    {
        CTestDoc doc;
        doc.m_text = text;
        doc.m_number = number;
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(doc.OnSaveDocument(m_path.c_str()));
    }

    std::string m_path;
};

TEST_F(DocumentTest, NewDocumentIsEmptyWithoutPathAndUnmodified)
{
    CTestDoc doc;
    // Contents, path and modified flag are all set beforehand, so each check below shows that
    // OnNewDocument reset it.
    doc.m_text = "left over";
    doc.SetPathName(m_path.c_str());
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());

    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nDeletes, 1);
    EXPECT_TRUE(doc.m_text.IsEmpty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
}

TEST_F(DocumentTest, SaveAndOpenRoundTripThroughSerialize)
{
    CTestDoc saved;
    saved.m_text = "Floor plan";
    saved.m_number = 42;
    saved.SetModifiedFlag();
    EXPECT_TRUE(saved.OnSaveDocument(m_path.c_str()));
    EXPECT_FALSE(saved.IsModified());
    EXPECT_TRUE(saved.m_bArchiveKnewDocument);
    EXPECT_TRUE(saved.m_reports.empty());

    // A second object, so the text and number can only have come from the file.
    CTestDoc opened;
    // The stale text and flag must be gone after the open. DeleteContents runs once, before the
    // load.
    opened.m_text = "stale";
    opened.SetModifiedFlag();
    EXPECT_TRUE(opened.OnOpenDocument(m_path.c_str()));
    EXPECT_EQ(opened.m_nDeletes, 1);
    EXPECT_EQ(opened.m_text, "Floor plan");
    EXPECT_EQ(opened.m_number, 42);
    EXPECT_TRUE(opened.m_bArchiveKnewDocument);
    EXPECT_FALSE(opened.IsModified());
    EXPECT_TRUE(opened.m_reports.empty());
}

TEST_F(DocumentTest, EmptyFileOpensAsAnEmptyDocument)
{
    WriteFileBytes("");
    CTestDoc doc;
    doc.m_text = "stale";
    EXPECT_TRUE(doc.OnOpenDocument(m_path.c_str()));
    // A file of zero length has no records to read, so Serialize is skipped; DeleteContents alone
    // removes the stale text.
    EXPECT_EQ(doc.m_nSerializes, 0);
    EXPECT_TRUE(doc.m_text.IsEmpty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, SaveCommandWritesToTheDocumentsPath)
{
    // The file must exist first: for a path without a file the save command does not write, as the
    // next test shows.
    SaveDocument("first", 1);
    CTestDoc doc;
    // Gives the document its path without opening it, so the file still holds the first text when
    // the command runs.
    doc.SetPathName(m_path.c_str());
    doc.m_text = "second";
    doc.m_number = 2;
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(doc.IsModified());

    CTestDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(m_path.c_str()));
    EXPECT_EQ(reopened.m_text, "second");
    EXPECT_EQ(reopened.m_number, 2);
}

TEST_F(DocumentTest, SaveCommandLeavesMissingAndReadOnlyFilesAlone)
{
    // Both need another name, which only the user can give.
    CTestDoc missing;
    missing.SetPathName(m_path.c_str());
    missing.SetModifiedFlag();
    // TRUE only means that the command found its handler. That nothing was saved shows in the
    // missing file and the flag that stays set.
    EXPECT_TRUE(missing.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(FileExists());
    EXPECT_TRUE(missing.IsModified());

    SaveDocument("kept", 7);
    ASSERT_TRUE(::SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY));
    CTestDoc readOnly;
    readOnly.SetPathName(m_path.c_str());
    readOnly.m_text = "lost";
    EXPECT_TRUE(readOnly.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr));
    // The read-only file is noticed before any writing: Serialize is not reached and no error is
    // reported.
    EXPECT_EQ(readOnly.m_nSerializes, 0);
    EXPECT_TRUE(readOnly.m_reports.empty());

    CTestDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(m_path.c_str()));
    EXPECT_EQ(reopened.m_text, "kept");
}

TEST_F(DocumentTest, PathIsStoredInFullAndNamesTheDocument)
{
    char folder[MAX_PATH] = {};
    // A relative name is completed with the current directory, so the expected path is built from
    // it at run time.
    ASSERT_GT(::GetCurrentDirectoryA(MAX_PATH, folder), 0u);
    std::string expected = folder;
    if (expected.back() != '\\')
        expected += '\\';
    expected += "Office plan.kst";

    CTestDoc doc;
    doc.SetPathName("Office plan.kst");
    EXPECT_EQ(std::string(doc.GetPathName().GetString()), expected);
    // The title is the file name without its folder but with its extension, until SetTitle
    // replaces it.
    EXPECT_EQ(doc.GetTitle(), "Office plan.kst");
    doc.SetTitle("Shown");
    EXPECT_EQ(doc.GetTitle(), "Shown");
}

TEST_F(DocumentTest, FileThatCannotBeOpenedLeavesTheDocumentAsItWas)
{
    CTestDoc doc;
    doc.m_text = "current";
    // SetUp left no file at this path. The open fails before DeleteContents, which is why the
    // count stays 0 and the text survives.
    EXPECT_FALSE(doc.OnOpenDocument(m_path.c_str()));
    ASSERT_EQ(doc.m_reports.size(), 1u);
    EXPECT_EQ(doc.m_reports[0].className, "CFileException");
    EXPECT_EQ(doc.m_reports[0].cause, CFileException::fileNotFound);
    EXPECT_FALSE(doc.m_reports[0].bSaving);
    EXPECT_EQ(doc.m_nDeletes, 0);
    EXPECT_EQ(doc.m_text, "current");
    EXPECT_FALSE(doc.IsModified());
}

// The first byte, 0x0A, announces ten characters and only three follow, so reading the text runs
// into the end of the file. The literal is in two pieces because the letters a, b and c are hex
// digits and would otherwise join the escape.
TEST_F(DocumentTest, FailedReadEmptiesTheDocumentAndLeavesItModified)
{
    // A string record of ten characters that holds three.
    WriteFileBytes(std::string("\x0A"
                               "abc"));
    CTestDoc doc;
    doc.m_text = "current";
    EXPECT_FALSE(doc.OnOpenDocument(m_path.c_str()));
    ASSERT_EQ(doc.m_reports.size(), 1u);
    EXPECT_EQ(doc.m_reports[0].className, "CArchiveException");
    EXPECT_EQ(doc.m_reports[0].cause, CArchiveException::endOfFile);
    // Once before the load and once more after the failure, so that no half-read contents remain.
    EXPECT_EQ(doc.m_nDeletes, 2);
    EXPECT_TRUE(doc.m_text.IsEmpty());
    // The previous contents are gone: the document no longer matches any
    // file.
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, SaveThatCannotCreateTheFileFails)
{
    CTestDoc doc;
    doc.SetModifiedFlag();
    // The folder in this path does not exist, and saving does not create it. Hence badPath, not
    // fileNotFound.
    const std::string path = m_path + ".missing\\plan.kst";
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    ASSERT_EQ(doc.m_reports.size(), 1u);
    EXPECT_EQ(doc.m_reports[0].className, "CFileException");
    EXPECT_EQ(doc.m_reports[0].cause, CFileException::badPath);
    EXPECT_TRUE(doc.m_reports[0].bSaving);
    // A failed save must keep the flag, or the changes could later be dropped without a question.
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, ClosingEmptiesAndDeletesAnAutoDeleteDocument)
{
    CTestDoc kept;
    // This document is on the stack, so OnCloseDocument must not delete it; the flag has to be off
    // before the call.
    kept.m_bAutoDelete = FALSE;
    kept.m_text = "contents";
    kept.OnCloseDocument();
    EXPECT_EQ(kept.m_nDeletes, 1);
    EXPECT_TRUE(kept.m_text.IsEmpty());

    bool destroyed = false;
    auto* owned = new CTestDoc;
    // After the close the pointer is dangling, so the outcome is read from the local flag.
    owned->m_pDestroyed = &destroyed;
    owned->OnCloseDocument();
    EXPECT_TRUE(destroyed);
}

// A view without a window that records what its document tells it.
class CListView : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        updates.push_back({pSender, lHint, pHint});
    }

    struct Update
    {
        CView* pSender;
        LPARAM lHint;
        CObject* pHint;
        // Compares sender and hint object by address, so a test checks that the very same objects
        // were passed on.
        bool operator==(const Update&) const = default;
    };
    std::vector<Update> updates;
};

// Walks the list as the framework does: GetNextView returns the current view and advances the
// position, which becomes null after the last one. Views come out in the order they joined.
std::vector<CView*> Views(const CDocument& doc)
{
    std::vector<CView*> views;
    POSITION pos = doc.GetFirstViewPosition();
    while (pos != nullptr)
        views.push_back(doc.GetNextView(pos));
    return views;
}

TEST(DocumentViewsTest, ViewsJoinHearChangesAndLeave)
{
    CTestDoc doc;
    doc.m_bAutoDelete = FALSE;
    // On the heap, because the test deletes the views one by one while the document lives on.
    auto* pFirst = new CListView;
    auto* pSecond = new CListView;
    doc.AddView(pFirst);
    doc.AddView(pSecond);
    // Once only.
    doc.AddView(pFirst);
    EXPECT_EQ(Views(doc), (std::vector<CView*>{pFirst, pSecond}));
    EXPECT_EQ(pFirst->GetDocument(), &doc);

    // The view that made the change is not told about it.
    CTestDoc hint;
    // The hint is only passed through as an address; this second document has no views and plays
    // no other part.
    doc.UpdateAllViews(pFirst, 5, &hint);
    EXPECT_TRUE(pFirst->updates.empty());
    const CListView::Update fromFirst{pFirst, 5, &hint};
    EXPECT_EQ(pSecond->updates, std::vector<CListView::Update>{fromFirst});
    // With no sender nobody is left out. The first view, skipped in the round before, now has
    // exactly one update.
    doc.UpdateAllViews(nullptr);
    const CListView::Update fromNobody{nullptr, 0, nullptr};
    EXPECT_EQ(pFirst->updates, std::vector<CListView::Update>{fromNobody});

    doc.RemoveView(pFirst);
    EXPECT_EQ(pFirst->GetDocument(), nullptr);
    EXPECT_EQ(Views(doc), std::vector<CView*>{pSecond});
    // Already detached by RemoveView, so this delete leaves the document's list as it is; the next
    // one has to take the view out itself.
    delete pFirst;
    // A view that goes leaves its document.
    delete pSecond;
    EXPECT_TRUE(Views(doc).empty());
    // Kept by its owner: no views left is no reason to go.
    EXPECT_EQ(doc.m_nDeletes, 0);
}

TEST(DocumentViewsTest, LastViewLeavingClosesADocumentMadeForItsWindows)
{
    bool destroyed = false;
    auto* pDoc = new CTestDoc;
    pDoc->m_pDestroyed = &destroyed;
    auto* pView = new CListView;
    pDoc->AddView(pView);
    // Auto-delete is left at its default here, so losing its only view makes the document delete
    // itself. pDoc must not be used after this.
    delete pView;
    EXPECT_TRUE(destroyed);

    // A document that goes first leaves its views without one.
    pDoc = new CTestDoc;
    pView = new CListView;
    pDoc->AddView(pView);
    // The test deletes this document itself, so auto-delete is turned off first.
    pDoc->m_bAutoDelete = FALSE;
    delete pDoc;
    EXPECT_EQ(pView->GetDocument(), nullptr);
    // The document did not delete its view, only cleared the view's pointer, so the view is still
    // the test's to delete.
    delete pView;
}

TEST_F(DocumentTest, PathJoinsTheRecentFileListWhenAsked)
{
    CWinApp app("Kestrin");
    // Sets up the list with room for four files; it has to run before m_pRecentFileList is used
    // below.
    app.LoadStdProfileSettings(4);
    CTestDoc doc;
    // FALSE sets the path but keeps it out of the list. The second call leaves the argument at its
    // default, and the path lands in slot 0, the newest.
    doc.SetPathName(m_path.c_str(), FALSE);
    EXPECT_TRUE((*app.m_pRecentFileList)[0].IsEmpty());
    doc.SetPathName(m_path.c_str());
    EXPECT_EQ(std::string((*app.m_pRecentFileList)[0].GetString()), m_path);
}

// Answers the first message box the calling thread shows with one button
// and records its text.
class BoxAnswer
{
public:
    // Must be constructed on the thread that will show the box: its id is taken here and tells the
    // worker whose dialogs to look for.
    explicit BoxAnswer(int nButton)
        : m_nButton(nButton), m_thread(::GetCurrentThreadId()), m_worker([this] { Run(); })
    {
    }
    ~BoxAnswer()
    {
        // Ends the worker even if no box ever came; without this the join would wait forever.
        m_bStop = true;
        m_worker.join();
    }

    std::string text;
    std::atomic<bool> bAnswered{false};

private:
    // Works from a second thread because the one under test is stuck inside the modal box. The
    // box's message loop still answers WM_GETTEXT, and the button click is posted, so the worker
    // does not wait for the box to close.
    void Run()
    {
        while (!m_bStop && !bAnswered)
        {
            HWND hBox = kst::test::FindVisibleDialog(m_thread);
            if (hBox != nullptr)
            {
                // The text is the box's static control with text.
                for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild != nullptr;
                     hChild = ::GetWindow(hChild, GW_HWNDNEXT))
                {
                    char name[32] = {};
                    char childText[256] = {};
                    ::GetClassNameA(hChild, name, sizeof name);
                    ::SendMessageA(hChild, WM_GETTEXT, sizeof childText,
                                   reinterpret_cast<LPARAM>(childText));
                    // A static without text, such as one that holds an icon, is passed over so
                    // that it cannot overwrite the message.
                    if (lstrcmpiA(name, "Static") == 0 && childText[0] != '\0')
                        text = childText;
                }
                ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(m_nButton, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(hBox, m_nButton)));
                bAnswered = true;
            }
            // Polls, since the box appears at some moment after the worker has started.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int m_nButton;
    DWORD m_thread;
    std::atomic<bool> m_bStop{false};
    // Declared last because members are initialised in this order: the worker starts only once the
    // button, the thread id and the flags it reads are set.
    std::thread m_worker;
};

TEST_F(DocumentTest, UnsavedChangesAreSavedKeptOrTheCloseCancelled)
{
    const struct
    {
        int nButton;
        // What SaveModified returns: TRUE lets the close go on, FALSE stops it.
        BOOL bMayClose;
        bool bSaved;
    } cases[] = {
        {IDYES, TRUE, true},
        {IDNO, TRUE, false},
        {IDCANCEL, FALSE, false},
    };
    for (const auto& c : cases)
    {
        // Written anew for each button, since the Yes case replaces the text on disk.
        SaveDocument("before", 1);
        CTestDoc doc;
        doc.SetPathName(m_path.c_str());
        doc.m_text = "changed";
        doc.SetModifiedFlag();
        // Has to exist before SaveModified, which does not return until someone answers the box.
        BoxAnswer answer(c.nButton);
        EXPECT_EQ(doc.SaveModified(), c.bMayClose) << c.nButton;
        EXPECT_TRUE(answer.bAnswered);
        // The question names the file without its folder.
        const std::string name = m_path.substr(m_path.find_last_of('\\') + 1);
        EXPECT_EQ(answer.text, "Save changes to " + name + "?");
        CTestDoc onDisk;
        ASSERT_TRUE(onDisk.OnOpenDocument(m_path.c_str()));
        EXPECT_EQ(onDisk.m_text, c.bSaved ? "changed" : "before") << c.nButton;
        // After No the close may go on although the document still counts as modified; only a real
        // save clears the flag.
        EXPECT_EQ(doc.IsModified(), !c.bSaved) << c.nButton;
    }

    // Nothing changed: nothing to ask.
    CTestDoc unchanged;
    // No BoxAnswer is waiting here, so a box shown by mistake would hang the test.
    EXPECT_TRUE(unchanged.SaveModified());
}

} // namespace

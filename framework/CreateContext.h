#pragma once
// CCreateContext: what a frame being created for a document needs to build
// its view.

struct CRuntimeClass;
class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;

// What a frame is made with: the view class to create, the document it shows
// and where the new frame comes from. Passed as the creation parameter of the
// frame and of the views it creates; views join the document in WM_CREATE.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

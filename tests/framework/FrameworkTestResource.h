#pragma once
// Resource ids of the framework tests' own resources (FrameworkTest.rc).
// Plain definitions, so that the resource script can include this header.

// A frame: its title string, menu and accelerators.
#define IDR_TEST_FRAME 100
#define ID_TEST_VIEW_ONLY 32001
#define ID_TEST_DOC_ONLY 32002
#define ID_TEST_FRAME_ONLY 32003
#define ID_TEST_APP_ONLY 32004
#define ID_TEST_EVERYWHERE 32005
#define ID_TEST_NOBODY 32006
#define ID_TEST_DISABLED 32007
#define ID_TEST_CHECKED 32008

// A dialog with the kinds of controls data exchange knows.
#define IDD_TEST_DIALOG 200
#define IDC_TEST_NAME 201
#define IDC_TEST_COUNT 202
#define IDC_TEST_ENABLE 203
#define IDC_TEST_FACTOR 204
#define IDC_TEST_APPLY 205
#define IDC_TEST_UNHANDLED 206

// A form: a child dialog.
#define IDD_TEST_FORM 300
#define IDC_TEST_FORM_TEXT 301
// A form in the plain (not extended) template form.
#define IDD_TEST_PLAIN_FORM 302

// A prompt that a message box shows.
#define IDS_TEST_PROMPT 400

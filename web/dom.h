// The page's calls that the web layer makes (web/dom.js, linked into the
// program's JavaScript). Handles index the elements the program made; texts
// cross as UTF-16 units with their length; names and colours as ASCII.
#pragma once

extern "C" {
int dom_form_create();
int dom_control_create(int Parent, int Kind, void* Owner);  // Kind: DomKind
void dom_destroy(int Handle);
void dom_set_id(int Handle, const char* Id);
void dom_form_size(int Handle, int Width, int Height, int OuterWidth, int OuterHeight);
void dom_set_bounds(int Handle, int Left, int Top, int Width, int Height);
void dom_set_text(int Handle, const char16_t* Text, int Length);
int dom_get_text(int Handle, char16_t* Buffer, int Capacity);
void dom_set_font(int Handle, const char* Family, int PixelSize, const char* Color);
void dom_set_color(int Handle, const char* Color);
void dom_label_fit(int Handle, int WordWrap, int Stretch);
void dom_label_for(int Label, int Control);
void dom_set_read_only(int Handle, int ReadOnly);
int dom_read_only(int Handle);
void dom_set_tab_stop(int Handle, int TabStop);
void dom_set_icon(int Handle, const char* Url);
void dom_show(int Handle);
void dom_focus(int Handle);
void dom_select_all(int Handle);
void dom_edit_command(int Handle, int Command, const char16_t* Text, int Length);
void dom_paste(int Handle);
int dom_frame_left(int Handle);
int dom_frame_top(int Handle);
int dom_viewport(int Height);
int dom_decimal_separator();
void dom_error_box(const char16_t* Caption, int CaptionLength, const char16_t* Text,
                   int TextLength);
}

enum DomKind { domLabel = 0, domEdit = 1, domGroupBox = 2 };
enum DomCommand { domCopy = 0, domCut = 1, domUndo = 2, domDeleteLeft = 3, domInsert = 4 };

// What an edit field does with a character that its OnKeyPress handler let
// through. The system's own edit controls do not agree on this (Wine's ignores
// Ctrl+H and Ctrl+Backspace, Qt's acts on keys rather than characters, a
// browser's on neither), so every front end follows this one table instead,
// and its layer gives only the primitive edits on its toolkit's field.
#pragma once

enum class FieldAction {
  Nothing,     // Enter, Escape, Ctrl+Backspace (127) and the other control codes
  DeleteLeft,  // Backspace and Ctrl+H (8): the selection, or the character left of the caret
  SelectAll,   // Ctrl+A (1)
  Copy,        // Ctrl+C (3)
  Paste,       // Ctrl+V (22)
  Cut,         // Ctrl+X (24)
  Undo,        // Ctrl+Z (26)
  Insert,      // a printable byte (32 to 255 but 127): replaces the selection
};

// The action for a character code, a Windows-1252 byte.
//
//   '7' -> Insert    '\b' -> DeleteLeft    '\x16' -> Paste    '\r' -> Nothing
constexpr FieldAction ActionOfCharacter(char Code) {
  switch (static_cast<unsigned char>(Code)) {
    case 0x01: return FieldAction::SelectAll;
    case 0x03: return FieldAction::Copy;
    case 0x08: return FieldAction::DeleteLeft;
    case 0x16: return FieldAction::Paste;
    case 0x18: return FieldAction::Cut;
    case 0x1A: return FieldAction::Undo;
    case 0x7F: return FieldAction::Nothing;
    default: break;
  }
  return static_cast<unsigned char>(Code) >= 0x20 ? FieldAction::Insert : FieldAction::Nothing;
}

// Whether the action changes the text: a read-only field refuses those.
constexpr bool ChangesText(FieldAction Action) {
  return Action != FieldAction::Nothing && Action != FieldAction::SelectAll &&
         Action != FieldAction::Copy;
}

// Carries out one character on a field of a front end's layer (see
// form/layer.h for the primitives it calls).
template <class Edit>
void ProcessCharacter(Edit& Field, char Code) {
  const FieldAction action = ActionOfCharacter(Code);
  if (ChangesText(action) && Field.ReadOnly()) return;
  switch (action) {
    case FieldAction::Nothing: break;
    case FieldAction::DeleteLeft: Field.DeleteLeft(); break;
    case FieldAction::SelectAll: Field.SelectAll(); break;
    case FieldAction::Copy: Field.CopyToClipboard(); break;
    case FieldAction::Paste: Field.PasteFromClipboard(); break;
    case FieldAction::Cut: Field.CutToClipboard(); break;
    case FieldAction::Undo: Field.Undo(); break;
    case FieldAction::Insert: Field.InsertCharacter(Code); break;
  }
}

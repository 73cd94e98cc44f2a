// What screen readers see of the window's edit fields, and how the layer tells
// them that a read-only field's text changed.
#pragma once

class QString;
class QWidget;

// Makes every TEdit answer screen readers through the layer's own accessible
// interface (a field whose value is read whole, see edit_accessible.cpp).
// Called once, before the first window is shown.
void InstallEditAccessibility();

// Tells screen readers of Text, the new text of the read-only field Changed,
// once: with the focus elsewhere, most screen readers would not speak it.
void AnnounceChange(QWidget* Changed, const QString& Text);

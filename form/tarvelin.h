// The main window: three coefficient fields, the solutions field, and the
// equation state they feed.
//
// Written once for every front end: "forms.h" and "controls.h" are the layer of
// the front end being built (ui/ on Qt, win32/ on Windows, web/ in a browser),
// each giving TObject, TForm, TEdit, TLabel and TGroupBox the same calls. The layout's loader
// ("ui_tarvelin.h", generated from resources/tarvelin.ui) creates the controls
// and binds their events to the handlers below by name.
#pragma once

#include "controls.h"
#include "forms.h"

class TTarvelin : public TForm {
 public:
  // The layout's controls, each found by its name once the layout is loaded.
  TEdit* aEdit;
  TEdit* bEdit;
  TEdit* cEdit;
  TLabel* aLabel;
  TLabel* bLabel;
  TLabel* cLabel;
  TLabel* sLabel;
  TEdit* sEdit;
  TLabel* Label;
  TLabel* equationLabel;
  TLabel* bisLabel;
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TLabel* Label2;

  // Bound to the fields' events by the layout.
  void abcEditKeyPress(TObject* Sender, char& Key);
  void aEditChange(TObject* Sender);
  void bEditChange(TObject* Sender);
  void cEditChange(TObject* Sender);

 private:
  double a, b, c, discriminant, x0, x1, x2;

  // Solves with the given coefficients and shows the solutions text.
  void Solve(double a, double b, double c);
  // The three change handlers differ only in the field and its coefficient.
  void CoefficientChanged(TEdit* Field, double& Coefficient);

 public:
  explicit TTarvelin(TObject* Owner);
  ~TTarvelin() override;

  // For the tests: the equation state, read-only.
  struct State {
    double a, b, c, discriminant, x0, x1, x2;
  };
  State EquationState() const { return {a, b, c, discriminant, x0, x1, x2}; }
};

extern TTarvelin* Tarvelin;

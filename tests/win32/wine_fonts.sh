# Sourced by the scripts that make a Wine prefix (wine_run.sh, installer_test.sh):
#   install_wine_fonts PREFIX
# Copies Wine's own bitmap and TrueType fonts (Debian's fonts-wine) into the
# prefix's Fonts folder. A new Debian prefix gets none of them: every face
# then maps to Liberation Sans, and the window is drawn in a font it was not
# laid out for ("MS Sans Serif" is sserife.fon: a line 13 pixels high).
# TARVELIN_WINE_FONTS names another folder to take them from.
install_wine_fonts() {
  local prefix=$1 fonts=${TARVELIN_WINE_FONTS:-/usr/share/wine/fonts}
  if [ ! -f "$fonts/sserife.fon" ]; then
    echo "no MS Sans Serif ($fonts/sserife.fon): install fonts-wine (tools/setup.sh)" >&2
    return 1
  fi
  mkdir -p "$prefix/drive_c/windows/Fonts" &&
    cp "$fonts"/*.fon "$fonts"/*.ttf "$prefix/drive_c/windows/Fonts/"
}

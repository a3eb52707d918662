# Where the editor's tabs are in an RK856 editor window opened with the
# standard theme (sourced by the scripts that click them): x,y inside the
# window, at the middle of each label. They follow the page table's order.
page_tabs=(
  86,19     # Routing & Overview
  234,19    # Link Simulation
  375,19    # System Response
  512,19    # Channel Setup
  623,19    # Crossover
  733,19    # Parametric EQ
  835,19    # Limiter
  908,19    # Delay
  1005,19   # Channel Tools
  1126,19   # Create Preset
)
# The channel tabs Out A .. Out D of the Crossover and Parametric EQ pages.
channel_tabs=(41,105 125,105 209,105 293,105)
editor_title="RK856 Preset-Editor"

x \
// @button "e\"q"
/// @slider "no"
// @Slider "n"
// @button ""
// @slider "z"
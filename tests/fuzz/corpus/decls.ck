// @slider "freq"
//@xypad "pos"
1/2 => float f; // @button "go" rest

"a//b" => string s; // @toggle "t"
/* don't */
// @slider "a" / x // more
// @sliders x

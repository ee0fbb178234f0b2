// Original ZEZ map filename:
// /data/maps/small.fou
#include "colors.inc"
#declare cylRadius = 0.02;
//END OF FILE 
//end of file
union {
union {
union {
cylinder{<-1 ,-1 , 0 >,< 1 , 1 , 0 >,cylRadius}
pigment { color Level1Color }
}
union {
pigment { color Level2Color }
}
union {
pigment { color Level3Color }
}
union {
cylinder{<-3 ,-3 , 0 >,< 3 ,-3 , 0 >,cylRadius}
cylinder{< 3 ,-3 , 0 >,< 3 , 3 , 0 >,cylRadius}
cylinder{< 3 , 3 , 0 >,<-3 , 3 , 0 >,cylRadius}
cylinder{<-3 , 3 , 0 >,<-3 ,-3 , 0 >,cylRadius}
pigment { color Gray40 }
}
matrix <
 .5  , -.25  ,  0  , 
 .25  ,  .5  ,  1E-05  , 
 0  ,  0  ,  1  , 
 1.5  , -2  , -3 
>
}
scale <1,1,-1>
}

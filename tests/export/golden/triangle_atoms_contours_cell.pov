// Original ZEZ map filename:
// /data/maps/small.fou
#include "colors.inc"
#declare cylRadius = 0.02;
//END OF FILE 
//end of file
union {
union {
sphere {< .5 ,-.25 , 0 >,AtomRadiusForC    pigment { color ColorForC   }}
sphere {< 1.75 ,-.25 , 0 >,AtomRadiusForCl   pigment { color ColorForCl  }}
sphere {< .5 ,-.25 , 0 >,AtomRadiusForQ    pigment { color ColorForQ   }}
union {
cylinder{< .5 ,-.25 , 0 >,< 1.75 ,-.25 , 0 >,bondcylRadius}
pigment { color Gray }
}
union {
cylinder{< 0 , 0 , 0 >,< 3 , 0 , 0 >,cylRadius}
cylinder{< 3 , 0 , 0 >,< 0 , 3 , 0 >,cylRadius}
cylinder{< 0 , 3 , 0 >,< 0 , 0 , 0 >,cylRadius}
cylinder{< 1 , 2 , 3 >,< 1 , 2 , 4 >,cylRadius}
cylinder{< 1 , 2 , 4 >,< 1 , 2 , 3 >,cylRadius}
pigment { color Level1Color }
}
union {
pigment { color Level2Color }
}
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
union {
cylinder{<-3 ,-3 ,-2 >,< 3 ,-3 ,-2 >,cylRadius}
cylinder{< 3 ,-3 ,-2 >,< 3 , 3 ,-2 >,cylRadius}
cylinder{< 3 , 3 ,-2 >,<-3 , 3 ,-2 >,cylRadius}
cylinder{<-3 , 3 ,-2 >,<-3 ,-3 ,-2 >,cylRadius}
cylinder{<-3 ,-3 , 2 >,< 3 ,-3 , 2 >,cylRadius}
cylinder{< 3 ,-3 , 2 >,< 3 , 3 , 2 >,cylRadius}
cylinder{< 3 , 3 , 2 >,<-3 , 3 , 2 >,cylRadius}
cylinder{<-3 , 3 , 2 >,<-3 ,-3 , 2 >,cylRadius}
cylinder{<-3 ,-3 ,-2 >,<-3 ,-3 , 2 >,cylRadius}
cylinder{< 3 ,-3 ,-2 >,< 3 ,-3 , 2 >,cylRadius}
cylinder{< 3 , 3 ,-2 >,< 3 , 3 , 2 >,cylRadius}
cylinder{<-3 , 3 ,-2 >,<-3 , 3 , 2 >,cylRadius}
pigment { color Gray80 }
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

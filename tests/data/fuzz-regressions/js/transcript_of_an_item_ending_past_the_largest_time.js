#TITLE Start times against a peer
#TIMERES 100

0:00:01.00 0:00:03.50 D {Any
596:31:22.00 596:31:21.64 D {Ann} At th2.50   0:01:04.00 VB {Bo} Later
1: D {Ann} A:00:01.99 D Hour
